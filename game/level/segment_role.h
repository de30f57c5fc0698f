#pragma once
// The role rules of a level's segments, as a pure function: the level director applies them while
// building (LevelController::CheckPickUpPoint) and the level check uses them to know which
// stations each shipped level needs.
#include "game/level/level_types.h"

#include <optional>

namespace curbside {

enum class StopList { None, Guest, Package };

struct SegmentRoleInput {
  bool isPickUp = false;  // the segment has no drop-off station
  int index = 0;          // i, in driving order
  int count = 0;          // n, segments in the level
  bool isBonus = false;
  int numberPackage = 0;  // parcels of the segment (0 when it has none)
  // The previous segment (index - 1), for the last segment's stop.
  bool previousIsPickUp = false;
  TypeMap previousType = TypeMap::None;
};

struct SegmentRole {
  // The role to mark; nothing for a parcel pick-up on a bonus level, which is left as authored.
  std::optional<TypeMap> type;
  bool countsCheckpoint = false;
  StopList stop = StopList::None;  // where the segment's drop-off station goes
  bool placesGuest = false;        // one normal guest waits at its pick-up station
  int placesPackages = 0;          // parcels laid out at its pick-up station
};

SegmentRole ClassifySegment(const SegmentRoleInput& in);

}  // namespace curbside
