/*
 * Configures one copy of a road segment and answers which anchors, station, polyline and turn list
 * go with an exit. Build stores the exit in `direction`, and the calls without an exit argument,
 * such as GetLine and GetTurnCoordinates, read it back, so Build or SetEnd has to run before them.
 * Station and path pointers are resolved lazily by Link, which the methods that depend on them
 * call first. A segment counts as a pick-up segment when it has no drop-off station, and that
 * decides how its paths are matched to exits.
 */
#include "game/level/main_segment_control.h"

#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/level/path_id.h"
#include "game/level/pick_up_point_activity.h"
#include "game/level/polyline.h"

#include <stdexcept>

namespace curbside {
namespace {
void SetAll(const std::vector<engine::GameObject*>& objects, bool active) {
  for (auto* o : objects)
    if (o) o->SetActive(active);
}

PickUpPointActivity* StationOn(engine::GameObject* o) { return o ? o->GetComponent<PickUpPointActivity>() : nullptr; }
}  // namespace

void MainSegmentControl::Link() const {
  // The lookup runs once per copy, so links handed over after the first call are not resolved.
  if (_linked) return;
  // The const getters resolve on demand, and the public pointer fields are not mutable, hence the
  // cast.
  auto* self = const_cast<MainSegmentControl*>(this);
  _linked = true;
  if (!self->DropOffPointLeft) self->DropOffPointLeft = StationOn(_pending.dropOffLeft);
  if (!self->DropOffPointRight) self->DropOffPointRight = StationOn(_pending.dropOffRight);
  if (!self->DropOffPointStraight) self->DropOffPointStraight = StationOn(_pending.dropOffStraight);
  // A list that already has entries is kept whole. A missing object or component is stored as
  // nullptr so that positions keep their meaning: element 1 still serves exit Right when element 0
  // is absent.
  if (self->pickUpPointActivities.empty())
    for (auto* o : _pending.pickUps) self->pickUpPointActivities.push_back(StationOn(o));
  if (self->pathIDs.empty())
    for (auto* o : _pending.paths) self->pathIDs.push_back(o ? o->GetComponent<PathID>() : nullptr);
}

void MainSegmentControl::Build(Direction exit, Variation variant) {
  Link();
  SetEnd(exit);
  SetVariation(variant);
  SetMiniMap(exit, variant);
}

void MainSegmentControl::SetEnd(Direction exit) {
  // All three lists are hidden before one is shown, so a piece listed under two exits ends up
  // visible for either. All leaves every road end hidden.
  SetAll(leftEnd, false);
  SetAll(RightEnd, false);
  SetAll(straightEnd, false);
  direction = exit;
  switch (exit) {
    case Direction::Left: SetAll(leftEnd, true); break;
    case Direction::Right: SetAll(RightEnd, true); break;
    case Direction::Straight: SetAll(straightEnd, true); break;
    case Direction::All: break;
  }
}

void MainSegmentControl::SetVariation(Variation variant) {
  switch (variant) {
    case Variation::Variation_01:
      SetAll(Variation_01_Objects, false);
      SetAll(Variation_02_Objects, false);
      // Showing comes last, so an object that stands in both lists stays visible.
      SetAll(Variation_02_Objects, true);
      break;
    case Variation::Variation_02:
      SetAll(Variation_01_Objects, false);
      SetAll(Variation_02_Objects, false);
      SetAll(Variation_01_Objects, true);
      break;
    case Variation::Both:
      SetAll(Variation_01_Objects, true);
      SetAll(Variation_02_Objects, true);
      break;
  }
}

void MainSegmentControl::SetMiniMap(Direction exit, Variation variant) {
  const std::vector<engine::GameObject*>* list = nullptr;
  switch (exit) {
    case Direction::Left: list = &mapLeftRender; break;
    case Direction::Right: list = &mapRightRender; break;
    case Direction::Straight: list = &mapStraightRender; break;
    case Direction::All: return;
    default: throw std::out_of_range("dir");
  }
  if (list->empty()) return;
  // Both gives list->size(), which fails the bounds test below and shows nothing. Variation_02
  // with a single picture also shows nothing: element 1 is not below size 1.
  size_t element = variant == Variation::Variation_01 ? 0 : variant == Variation::Variation_02 ? 1 : list->size();
  if (element < list->size() && (*list)[element]) (*list)[element]->SetActive(true);
}

engine::Transform* MainSegmentControl::GetEntryAnchor(Direction exit) const {
  if (StartStraightPos) return StartStraightPos;
  if (exit == Direction::Left) return StartLeftPos;
  if (exit == Direction::Right) return StartRightPos;
  return nullptr;
}

engine::Transform* MainSegmentControl::GetExitAnchor(Direction exit) const {
  switch (exit) {
    case Direction::Left: return EndLeftPos;
    case Direction::Right: return EndRightPos;
    case Direction::Straight: return EndStraightPos;
    case Direction::All: return nullptr;
  }
  return nullptr;
}

bool MainSegmentControl::CheckPickUpPoint() const {
  Link();
  return !DropOffPointLeft && !DropOffPointRight && !DropOffPointStraight;
}

void MainSegmentControl::SetCity(int index) {
  if (CityDeco.empty()) return;
  // The index only selects the branch. With seven sets, index 7 shows set 0, while index 3 hides
  // all seven and draws one.
  if (index >= static_cast<int>(CityDeco.size())) {
    if (CityDeco[0]) CityDeco[0]->SetActive(true);
    return;
  }
  SetAll(CityDeco, false);
  int chosen = GetWorld().GetRandom().Range(0, static_cast<int>(CityDeco.size()));
  if (auto* set = CityDeco[static_cast<size_t>(chosen)]) set->SetActive(true);
}

PickUpPointActivity* MainSegmentControl::DropOffPointFor(Direction exit) const {
  Link();
  switch (exit) {
    case Direction::Left: return DropOffPointLeft;
    case Direction::Right: return DropOffPointRight;
    case Direction::Straight: return DropOffPointStraight;
    case Direction::All: return nullptr;
  }
  return nullptr;
}

PickUpPointActivity* MainSegmentControl::PickUpPointFor(Direction exit) const {
  Link();
  // There is no fallback here: exit Right with a single station gives nullptr, and SetTypeMap then
  // arms nothing.
  size_t element = exit == Direction::Right ? 1 : 0;
  return element < pickUpPointActivities.size() ? pickUpPointActivities[element] : nullptr;
}

void MainSegmentControl::SetTypeMap(TypeMap type) {
  Link();
  _currentTypeMap = type;
  switch (type) {
    case TypeMap::PickUpPoint:
      if (auto* station = GetPickUpPoint()) {
        // TypeMap::None may have switched this station's object off, so it is activated before its
        // parts are armed.
        station->gameObject().SetActive(true);
        station->InitializedPickup(true);
        station->InitializedPickUpIndicator(true);
      }
      break;
    case TypeMap::PackagePoint:
      if (auto* station = GetPickUpPoint()) {
        station->gameObject().SetActive(true);
        station->InitializedPickup(true);
        station->InitializedPackagePoint(true);
      }
      break;
    case TypeMap::CheckPoint:
      if (auto* station = GetDropOffPoint()) {
        // A checkpoint is driven through, so its trigger volumes are off and only the marker is
        // armed; a drop-off turns them on.
        station->InitializedPickup(false);
        station->InitializedPickUpIndicator(false);
      }
      break;
    case TypeMap::DropOffPoint:
      if (auto* station = GetDropOffPoint()) {
        station->InitializedPickup(true);
        station->InitializedRedIndicator();
      }
      break;
    case TypeMap::None:
      // Only pick-up stations are switched off; drop-off stations keep their state.
      for (auto* station : pickUpPointActivities)
        if (station) station->gameObject().SetActive(false);
      break;
  }
}

namespace {
// An index past the end, a null entry and a path without a polyline all give nullptr, so callers
// need one check.
Polyline* PathLine(const std::vector<PathID*>& paths, size_t i) {
  return i < paths.size() && paths[i] ? paths[i]->GetLine() : nullptr;
}
}  // namespace

Polyline* MainSegmentControl::LineFor(Direction exit) const {
  Link();
  size_t count = pathIDs.size();
  if (count == 0) return nullptr;
  if (CheckPickUpPoint()) {
    // In a pick-up segment path 1 serves Right, matching the station order; Left, Straight and All
    // share path 0.
    if (exit == Direction::Right && count >= 2) return PathLine(pathIDs, 1);
    return PathLine(pathIDs, 0);
  }
  // Only exactly three paths are matched to exits, in the order Left, Right, Straight. With two or
  // four paths every exit gets path 0.
  if (count == 3) {
    switch (exit) {
      case Direction::Left: return PathLine(pathIDs, 0);
      case Direction::Right: return PathLine(pathIDs, 1);
      case Direction::Straight: return PathLine(pathIDs, 2);
      case Direction::All: return PathLine(pathIDs, 0);
    }
  }
  return PathLine(pathIDs, 0);
}

Polyline* MainSegmentControl::GetLine() {
  Link();
  // Hiding all paths first clears the line shown for an earlier exit, so at most the chosen one is
  // visible afterwards.
  for (auto* path : pathIDs)
    if (auto* line = path ? path->GetLine() : nullptr) line->SetShown(false);
  Polyline* line = LineFor(direction);
  if (!line) return nullptr;
  // Which choices show their polyline: the pick-up Right fallback to path 0 and the multi-path
  // Right/Straight fallbacks stay hidden.
  size_t count = pathIDs.size();
  bool shown = true;
  if (CheckPickUpPoint()) {
    shown = !(direction == Direction::Right && count < 2);
  } else if (count != 3 && count != 1) {
    // With two paths, Left shows path 0, while Right returns the same line hidden. A single path
    // skips this branch and is shown for any exit.
    shown = direction == Direction::Left;
  } else if (count == 3 && direction == Direction::All) {
    shown = false;
  }
  line->SetShown(shown);
  return line;
}

const std::vector<int>& MainSegmentControl::TurnCoordinatesFor(Direction exit) const {
  if (exit == Direction::Left) return idTurnCoordinatesRight;
  if (exit == Direction::Right) return idTurnCoordinatesleft;
  return idTurnCoordinatesStraight;
}

const std::vector<int>& MainSegmentControl::GetTurnCoordinates() const { return TurnCoordinatesFor(direction); }

}  // namespace curbside
