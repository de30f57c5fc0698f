/*
 * Measures each segment template once in a scratch world and then walks the levels against those
 * measurements. Describe turns a template into plain values, CheckLevels caches them by template
 * name and compares neighbouring segments, and CheckCities compares city ranges with the level
 * count. Roles come from ClassifySegment, the same function the level director uses while
 * building, so both must feed it alike. CheckLevels also writes into each level's own problem
 * list, which later makes the director refuse to build that level; city problems are just
 * reported.
 */
#include "game/level/level_check.h"

#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "game/level/level_components.h"
#include "game/level/main_segment_control.h"
#include "game/level/pick_up_point_activity.h"
#include "game/level/polyline.h"
#include "game/level/segment_role.h"

#include <fmt/format.h>
#include <glm/gtx/norm.hpp>

#include <array>
#include <map>
#include <optional>

namespace curbside {
namespace {
// The comparisons are strict, so a gap of 0.005 passes and one of 0.02 is reported.
constexpr float kJoinTolerance = 0.01f;  // metres

// What one exit of a template offers, held as values because the copy it was read from is
// destroyed before Describe returns. A missing anchor is an empty optional, which keeps it
// distinct from an anchor at the origin.
struct ExitShape {
  std::optional<glm::vec3> entry, exit;
  std::vector<glm::vec3> line;  // template-local
  std::vector<int> turns;
  bool pickUp = false;
  bool dropOff = false;
  bool dropOffHasStop = false;
};

// Either problem is set and the rest is left at its defaults, or problem is empty and exits is
// filled, indexed by the numeric value of Direction.
struct TemplateShape {
  std::string problem;  // empty when the template is usable
  bool isPickUp = false;
  std::array<ExitShape, 4> exits;
};

std::optional<glm::vec3> PositionOf(const engine::Transform* t) {
  if (!t) return std::nullopt;
  return t->Position();
}

// Builds one copy of the template in the scratch scene, reads its four exits and removes the copy
// again. A template that can't be used comes back with problem set instead of an exception, so the
// result can be cached like any other.
TemplateShape Describe(engine::Templates& templates, engine::Scene& scratch, const std::string& name) {
  TemplateShape shape;
  if (!templates.Find(name)) {
    shape.problem = fmt::format("template {} is missing or does not parse", name);
    return shape;
  }
  // A null copy and a copy without the control component end in the same message.
  auto* copy = templates.Instantiate(scratch, name);
  auto* control = copy ? copy->GetComponent<MainSegmentControl>() : nullptr;
  if (!control) {
    shape.problem = fmt::format("template {} has no MainSegmentControl", name);
    return shape;
  }
  // The copy goes to the origin before anything is read, so the positions below are relative to
  // the template and not to where the copy came out.
  copy->transform().SetPosition(glm::vec3(0));
  shape.isPickUp = control->CheckPickUpPoint();
  for (int d = 0; d < 4; ++d) {
    auto dir = static_cast<Direction>(d);
    auto& e = shape.exits[static_cast<size_t>(d)];
    e.entry = PositionOf(control->GetEntryAnchor(dir));
    e.exit = PositionOf(control->GetExitAnchor(dir));
    // normalPos is taken off each point before it is stored, while anchors are stored as read; the
    // distance checks later compare the two directly. With no polyline the list stays empty, which
    // the caller reports as a missing route.
    if (auto* line = control->LineFor(dir)) {
      for (int i = 0; i < line->PositionCount(); ++i) e.line.push_back(line->WorldPoint(i) - control->normalPos);
    }
    e.turns = control->TurnCoordinatesFor(dir);
    e.pickUp = control->PickUpPointFor(dir) != nullptr;
    auto* dropOff = control->DropOffPointFor(dir);
    e.dropOff = dropOff != nullptr;
    e.dropOffHasStop = dropOff && dropOff->dropOffPosition;
  }
  // Flushing after the destroy finishes the removal now, so copies don't pile up in the scratch
  // scene from one template to the next.
  scratch.Destroy(*copy);
  scratch.FlushDestroyed();
  return shape;
}

std::string Vec(glm::vec3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }
}  // namespace

void CheckLevels(engine::Templates& templates, LevelData& levels, const SegmentData& segments,
                 const std::string& file, std::vector<std::string>& errors) {
  // The component factories must be registered before the first Describe call, because
  // instantiating a segment template needs them.
  RegisterLevelComponents(templates.Components());
  // A world of its own: the copies measured here reach nothing of the game's world.
  engine::World scratchWorld;
  engine::Scene& scratch = scratchWorld.GetScene();
  // Keyed by template name, so a template used by many segments is measured once, and an unusable
  // one is remembered with its problem too.
  std::map<std::string, TemplateShape> shapes;

  for (size_t li = 0; li < levels.levelInfos.size(); ++li) {
    auto& level = levels.levelInfos[li];
    if (!level.problems.empty()) continue;  // already reported while reading
    const int number = static_cast<int>(li) + 1;
    // Level numbers count from 1, so index 9 is level 10 and a bonus level.
    const bool bonus = number % 10 == 0;
    const int n = static_cast<int>(level.segments.size());
    // These two carry the result of one segment to the next and start afresh for each level, since
    // a segment's role depends on the one before it.
    bool previousIsPickUp = false;
    TypeMap previousType = TypeMap::None;
    for (int i = 0; i < n; ++i) {
      const auto& seg = level.segments[static_cast<size_t>(i)];
      // Levels are numbered from 1 but segments from 0: li = 4 with i = 2 is reported as "level 5
      // segment 2".
      auto problem = [&](const std::string& what) {
        level.problems.push_back(fmt::format("{}: level {} segment {}: {}", file, number, i, what));
      };
      const std::string* name = segments.TemplateFor(seg.segmentType);
      if (!name) {
        problem(fmt::format("unknown template {}", ToString(seg.segmentType)));
        // The walk of this level ends here, because the next segment's role would need this one's
        // pick-up flag and type.
        break;
      }
      auto it = shapes.find(*name);
      if (it == shapes.end()) it = shapes.emplace(*name, Describe(templates, scratch, *name)).first;
      const TemplateShape& shape = it->second;
      if (!shape.problem.empty()) {
        problem(shape.problem);
        break;
      }
      const auto dirName = ToString(seg.direction);
      const ExitShape& e = shape.exits[static_cast<size_t>(seg.direction)];
      const ExitShape& straight = shape.exits[static_cast<size_t>(Direction::Straight)];
      // The first segment joins nothing before it, so a missing entry anchor matters from index 1
      // on.
      if (i > 0 && !e.entry) problem(fmt::format("template {} has no entry anchor for exit {}", *name, dirName));
      std::optional<glm::vec3> exit = e.exit ? e.exit : straight.exit;
      // The last segment has no successor to join. With n = 3, segments 0 and 1 need an exit
      // anchor and segment 2 doesn't.
      if (i < n - 1 && !exit)
        problem(fmt::format("template {} has no exit anchor for {} nor a Straight one", *name, dirName));
      // A route needs at least two points; this test also guards the front() and back() calls in
      // the other branch.
      if (e.line.size() < 2) {
        problem(fmt::format("template {} has no route polyline for exit {}", *name, dirName));
      } else {
        if (e.entry && glm::distance(e.line.front(), *e.entry) > kJoinTolerance)
          problem(fmt::format("template {}: the route for exit {} starts at {}, not at its entry anchor {}", *name,
                              dirName, Vec(e.line.front()), Vec(*e.entry)));
        if (i < n - 1 && exit && glm::distance(e.line.back(), *exit) > kJoinTolerance)
          problem(fmt::format("template {}: the route for exit {} ends at {}, not at its exit anchor {}", *name,
                              dirName, Vec(e.line.back()), Vec(*exit)));
        // Turn indices count within this segment's own polyline, so a route of 5 points accepts 0
        // to 4.
        for (int t : e.turns)
          if (t < 0 || t >= static_cast<int>(e.line.size()))
            problem(fmt::format("template {}: turn index {} is outside its route of {} points for exit {}", *name, t,
                                e.line.size(), dirName));
      }
      // These inputs mirror those filled in by LevelController::CheckPickUpPoint. If one side
      // changes alone, the check may approve stations that the build then doesn't find.
      SegmentRoleInput in;
      in.isPickUp = shape.isPickUp;
      in.index = i;
      in.count = n;
      in.isBonus = bonus;
      in.numberPackage = seg.hasPackage ? seg.numberOfPackage : 0;
      in.previousIsPickUp = previousIsPickUp;
      in.previousType = previousType;
      SegmentRole role = ClassifySegment(in);
      if ((role.type == TypeMap::PickUpPoint || role.type == TypeMap::PackagePoint) && !e.pickUp)
        problem(fmt::format("template {} has no pick-up station for exit {}", *name, dirName));
      if (role.type == TypeMap::DropOffPoint && !e.dropOff)
        problem(fmt::format("template {} has no drop-off station for exit {}", *name, dirName));
      // A station can exist and still lack the stop object the role needs, so this is tested apart
      // from the missing station above.
      if (role.stop != StopList::None && e.dropOff && !e.dropOffHasStop)
        problem(fmt::format("template {}: the drop-off station for exit {} has no dropOffPosition", *name, dirName));
      previousIsPickUp = shape.isPickUp;
      // A role that sets no type is passed on to the next segment as TypeMap::None.
      previousType = role.type.value_or(TypeMap::None);
    }
    errors.insert(errors.end(), level.problems.begin(), level.problems.end());
  }
}

void CheckCities(const DataMap& cities, const LevelData& levels, const std::string& citiesFile,
                 const std::string& levelsFile, std::vector<std::string>& errors) {
  const int count = levels.Count();
  for (size_t i = 0; i < cities.dataCities.size(); ++i) {
    const City& c = cities.dataCities[i];
    // Both ends are 0-based and inclusive: with 40 levels, endLevel 39 fits and 40 runs past. The
    // branches exclude each other, so a city yields at most one of the two messages.
    if (c.startLevel < 0 || c.endLevel < c.startLevel)
      errors.push_back(fmt::format("{}: city {}: level indices {}-{} are an empty or negative range", citiesFile, i,
                                   c.startLevel, c.endLevel));
    else if (c.endLevel >= count)
      errors.push_back(fmt::format("{}: city {}: level indices {}-{} run past the {} levels of {} (indices 0-{})",
                                   citiesFile, i, c.startLevel, c.endLevel, count, levelsFile, count - 1));
  }
  // A level outside every city has no map page and no base reward.
  for (int number = 1; number <= count; ++number)
    if (cities.CityIndexForLevel(number) < 0)
      errors.push_back(fmt::format("{}: level {}: no city covers it", citiesFile, number));
}

}  // namespace curbside
