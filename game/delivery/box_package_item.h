#pragma once
// One parcel object from the pool: on the ground at a parcel point, on the car's stack, in flight
// or landed at the stop. Template type "BoxPackageItem": { "type": "BoxPackageItem", "boxPrice": 10 }.
// Main thread only.
#include "engine/scene/component.h"

#include <glm/glm.hpp>

namespace engine {
class PoolMember;
}

namespace curbside {

class BoxPackageItem : public engine::Component {
 public:
  // Seconds a parcel sent with MoveBoxToPosition takes to get there.
  static constexpr float kMoveSeconds = 0.3f;

  int boxPrice = 10;  // cash value, from the segment's goldConfigPerPackage
  engine::PoolMember* despawner = nullptr;  // taken when it wakes

  // Puts the parcel back as it came (at the origin, unrotated, full size) and returns it to its
  // pool. Nothing for a parcel that did not come from a pool.
  void OnDespawn();
  void SetGold(int goldConfig) { boxPrice = goldConfig; }
  int BoxPrice() const { return boxPrice; }
  // Returns the parcel to its pool: at once with `deleteImmediately`, otherwise after it has
  // flown to `destination` (world position).
  void MoveBoxToPosition(glm::vec3 destination, bool deleteImmediately);

 protected:
  void Awake() override;
};

}  // namespace curbside
