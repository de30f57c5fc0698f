#pragma once
// Turns one level's data and the segment templates into segment copies and a joined route. It
// holds no level state of its own and looks nothing up: the scene, the template table and the
// parent of the copies are handed in, and what a level does with each copy (its role, guests,
// parcels) is the caller's step, run in driving order while the copies are made. Main thread only.
//
// For each segment: a copy of its template under the parent, built for its exit and variant,
// joined end-to-start to the previous copy (entry anchor onto the previous exit; the exit anchor
// falls back to Straight when the exit has none), the city decoration chosen, the caller's step
// run, and the copy's route polyline for its exit shifted to where the copy stands.
#include "engine/core/handle.h"
#include "game/level/level_data.h"
#include "game/level/segment_data.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace curbside {

class MainSegmentControl;
class Polyline;

// A joined route: the points of every segment's polyline in driving order, and the turn indices
// into those points.
struct Route {
  std::vector<glm::vec3> points;
  std::vector<int> turns;
};

class LevelBuilder {
 public:
  // Route points float this far above the road so the line is drawn over it (metres).
  static constexpr float kRouteLift = 0.1f;

  // Runs for each copy once it is joined and decorated, before its route is taken: index in the
  // level, number of segments, and the segment's data.
  using SegmentStep = std::function<void(MainSegmentControl& copy, int index, int count, const SegmentInfo& info)>;

  // What a build made: the copies, their route polylines and turn lists, in driving order. On a
  // failure the copies made so far stay under the parent; the caller clears them.
  struct Result {
    std::vector<MainSegmentControl*> segments;
    std::vector<engine::Handle<Polyline>> lines;
    std::vector<std::vector<int>> turns;
    std::string error;  // empty after a success
    bool Ok() const { return error.empty(); }
  };

  LevelBuilder(engine::Scene& scene, const SegmentData& templates, engine::Transform* parent)
      : _scene(scene), _templates(templates), _parent(parent) {}

  // Builds `level` into `out` (cleared first). `label` starts every error ("levels.json: level 3");
  // `city` is the decoration set (-1: leave the templates' own). False, with out.error set, when a
  // segment has no template, no MainSegmentControl, no anchor to join by or no route.
  bool Build(const LevelInfo& level, const std::string& label, int city, const SegmentStep& step, Result& out) const;

  // Joins per-segment polylines (empty handles are skipped) and their turn lists into one route.
  static Route JoinRoute(const std::vector<engine::Handle<Polyline>>& lines, const std::vector<std::vector<int>>& turns);

 private:
  engine::Scene& _scene;
  const SegmentData& _templates;
  engine::Transform* _parent;
};

}  // namespace curbside
