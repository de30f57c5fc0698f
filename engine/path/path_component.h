#pragma once
// A path authored on a scene object: control points in the object's local space, evaluated in
// world space. Segment templates carry one for every crossing and spawner; moving the segment
// moves its path. Template type "Path":
//   { "type": "Path", "points": [[0,0,0], [0,0,10]], "kind": "catmullRom" | "polyline",
//     "closed": false, "samplesPerSegment": 16 }
// Main thread only.
#include "engine/path/path.h"
#include "engine/scene/component.h"

#include <cstdint>
#include <vector>

namespace engine {

class ComponentRegistry;

class PathComponent : public Component {
 public:
  std::vector<glm::vec3> points;  // local space
  PathKind kind = PathKind::CatmullRom;
  bool closed = false;
  int samplesPerSegment = Path::kDefaultSamplesPerSegment;

  // Call after editing the fields above; moving the object needs no call.
  void Changed() { ++_revision; }

  // The world-space path, rebuilt when the object (or an ancestor) moved or Changed() was called.
  // Valid until the next such change.
  const Path& WorldPath() const;
  float Length() const { return WorldPath().Length(); }
  glm::vec3 PointAtDistance(float distance) const { return WorldPath().PointAtDistance(distance); }
  glm::quat RotationAtDistance(float distance) const { return WorldPath().RotationAtDistance(distance); }

 private:
  mutable Path _world;
  mutable bool _built = false;
  mutable uint64_t _builtVersion = 0;
  mutable uint64_t _builtRevision = 0;
  uint64_t _revision = 0;
};

// Registers the "Path" template component. Idempotent.
void RegisterPathComponents(ComponentRegistry& registry);

}  // namespace engine
