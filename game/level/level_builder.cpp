/*
 * Chains segment copies into a road and gathers the pieces of its route. Build carries each copy's
 * exit position to the next pass in previousExit and fills three lists that share one index.
 * JoinRoute then flattens the lines and turns from those lists into a single Route.
 */
#include "game/level/level_builder.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/level/main_segment_control.h"
#include "game/level/polyline.h"

#include <fmt/format.h>

namespace curbside {

bool LevelBuilder::Build(const LevelInfo& level, const std::string& label, int city, const SegmentStep& step,
                         Result& out) const {
  out = Result{};
  // The lists keep what was gathered before the failure. A copy that fails before it is added to
  // out.segments exists only under the parent, so clearing has to go by the parent.
  auto fail = [&](std::string message) {
    out.error = std::move(message);
    return false;
  };
  const int n = static_cast<int>(level.segments.size());
  out.segments.reserve(level.segments.size());
  out.lines.reserve(level.segments.size());
  out.turns.reserve(level.segments.size());
  glm::vec3 previousExit{0};
  for (int i = 0; i < n; ++i) {
    const SegmentInfo& seg = level.segments[static_cast<size_t>(i)];
    auto where = [&] { return fmt::format("{} segment {}", label, i); };
    const std::string* templateName = _templates.TemplateFor(seg.segmentType);
    if (!templateName) return fail(fmt::format("{}: unknown template {}", where(), ToString(seg.segmentType)));
    engine::GameObject* copy = _scene.GetWorld().GetTemplates().Instantiate(_scene, *templateName, _parent);
    if (!copy) return fail(fmt::format("{}: template {} cannot be loaded", where(), *templateName));
    auto* control = copy->GetComponent<MainSegmentControl>();
    if (!control) {
      engine::Log::Error("Thiếu MainSegmentControl trên segment!");
      return fail(fmt::format("{}: template {} has no MainSegmentControl", where(), *templateName));
    }
    control->Build(seg.direction, seg.variation);
    copy->transform().SetLocalPosition(glm::vec3(0));
    if (i > 0) {
      engine::Transform* entry = control->GetEntryAnchor(seg.direction);
      if (!entry)
        return fail(fmt::format("{}: template {} has no entry anchor for exit {}", where(), *templateName,
                                ToString(seg.direction)));
      // Moves the copy by the gap between the anchors: with the previous exit at z 40 and this
      // entry at z -5, it shifts by 45. The first copy stays at the parent's origin.
      copy->transform().Translate(previousExit - entry->Position());
    }
    if (i < n - 1) {
      // The first segment takes the Straight fallback too: its start templates often have only
      // a straight exit whatever the data says.
      engine::Transform* exit = control->GetExitAnchor(seg.direction);
      if (!exit) exit = control->GetExitAnchor(Direction::Straight);
      if (!exit)
        return fail(fmt::format("{}: template {} has no exit anchor for {} nor a Straight one", where(),
                                *templateName, ToString(seg.direction)));
      // Read after the move above, so it is the exit's final place. The last segment has no
      // follower and needs no exit anchor.
      previousExit = exit->Position();
    }
    out.segments.push_back(control);
    if (city >= 0) control->SetCity(city);
    if (step) step(*control, i, n, seg);
    Polyline* line = control->GetLine();
    if (!line)
      return fail(fmt::format("{}: template {} has no route polyline for exit {}", where(), *templateName,
                              ToString(seg.direction)));
    // A point equal to normalPos lands on the copy's position, plus the lift. With normalPos at z
    // 5 and the copy at z 45, a point at z 8 goes to 48. The polyline is changed in place, so
    // shifting the same one twice would move it twice.
    glm::vec3 shift = copy->transform().Position() - control->normalPos + glm::vec3(0, kRouteLift, 0);
    for (auto& p : line->points) p += shift;
    out.lines.push_back(line->HandleAs<Polyline>());
    out.turns.push_back(control->GetTurnCoordinates());
  }
  return true;
}

// Turn indices count from the start of their own line, so each is raised by the number of points
// already joined: after a line of 4 points, turn 1 of the next becomes 5. The offset is therefore
// taken before the points are appended. A skipped line loses its turns too, and points shared at a
// seam are kept twice.
Route LevelBuilder::JoinRoute(const std::vector<engine::Handle<Polyline>>& lines,
                              const std::vector<std::vector<int>>& turns) {
  Route route;
  for (size_t k = 0; k < lines.size(); ++k) {
    Polyline* line = lines[k].Get();
    if (!line) continue;
    const int offset = static_cast<int>(route.points.size());
    if (k < turns.size())
      for (int t : turns[k]) route.turns.push_back(t + offset);
    route.points.insert(route.points.end(), line->points.begin(), line->points.end());
  }
  return route;
}

}  // namespace curbside
