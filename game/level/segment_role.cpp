/*
 * Decides a segment's role through a chain of early returns: pick-ups are settled first, then
 * bonus levels, then the place in driving order.
 */
#include "game/level/segment_role.h"

namespace curbside {

SegmentRole ClassifySegment(const SegmentRoleInput& in) {
  SegmentRole r;
  const bool early = in.index <= 1;
  const bool last = in.index == in.count - 1;
  if (in.isPickUp) {
    if (in.numberPackage >= 1) {
      if (!in.isBonus) {
        r.type = TypeMap::PackagePoint;
        r.placesPackages = in.numberPackage;
      }
    } else if (!in.isBonus && (early || in.index == in.count - 2)) {
      // With count 6 and no bonus, parcel-free pick-ups at index 0, 1 and 4 get here; those at 2,
      // 3 and 5 get None.
      r.type = TypeMap::PickUpPoint;
      r.placesGuest = true;
    } else {
      r.type = TypeMap::None;
    }
    return r;
  }
  if (in.isBonus) {
    r.type = last ? TypeMap::DropOffPoint : TypeMap::CheckPoint;
    r.countsCheckpoint = !last;
    return r;
  }
  // Tested before last, so with count 2 index 1 takes the Guest stop whatever precedes it.
  if (early) {
    r.type = TypeMap::DropOffPoint;
    r.stop = StopList::Guest;
    r.countsCheckpoint = !last;
    return r;
  }
  if (last) {
    r.type = TypeMap::DropOffPoint;
    if (in.previousIsPickUp)
      r.stop = in.previousType == TypeMap::PackagePoint ? StopList::Package : StopList::Guest;
    return r;
  }
  r.type = TypeMap::CheckPoint;
  r.countsCheckpoint = true;
  return r;
}

}  // namespace curbside
