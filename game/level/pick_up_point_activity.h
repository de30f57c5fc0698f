#pragma once
// One station beside the road. The level director arms the station its segment's role needs
// (MainSegmentControl::SetTypeMap); every other station stays as authored: volumes and indicators
// inactive, so no stray "Stop" can halt the vehicle. Template type "PickUpPointActivity":
//
//   { "type": "PickUpPointActivity", "PickUpIndicator": "@.../PickUpIndicator",
//     "PointBase": "@.../PointBase", "ManStandingPoint": "@.../ManStandingPoint",
//     "VipStandingPoint": "@...", "PackagePoint": "@...", "dropOffPosition": "@...",
//     "_slowDown": "@.../SlowDown", "_stop": "@.../Stop", "_redIndicator": "@.../RedIndicator",
//     "_directionShift": 0 }
//
// A station may have a direct child named "Checkpoint" whose second child is the part that spins
// when the checkpoint is passed. Main thread only.
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace curbside {

class PickUpIndicator;

class PickUpPointActivity : public engine::Component {
 public:
  engine::GameObject* PickUpIndicator = nullptr;  // the floating indicator object
  engine::GameObject* PointBase = nullptr;        // the ground marking
  engine::Transform* ManStandingPoint = nullptr;  // where a normal guest waits
  engine::Transform* VipStandingPoint = nullptr;  // where a VIP guest waits
  engine::Transform* PackagePoint = nullptr;      // where loaded parcels start their flight
  engine::GameObject* dropOffPosition = nullptr;  // the stop guests walk to at a drop-off

  // As authored (the template's "_directionShift"); nothing reads it yet.
  void SetDirectionShift(float shift) { _directionShift = shift; }
  float DirectionShift() const { return _directionShift; }

  // Turns both trigger volumes on or off.
  void InitializedPickup(bool value);
  // Arms the normal indicator: red for a pick-up, not red for a checkpoint.
  void InitializedPickUpIndicator(bool isRedIndicator);
  // Arms the drop-off indicator and hides the normal one.
  void InitializedRedIndicator();
  // Arms the normal indicator as a parcel point; `hasPackage` is not used.
  void InitializedPackagePoint(bool hasPackage);

  // The template's links to the two trigger volumes and the drop-off indicator, any of them absent.
  void SetVolumes(engine::GameObject* slowDown, engine::GameObject* stop, engine::GameObject* redIndicator);
  engine::GameObject* GetSlowDown() const { return _slowDown; }
  engine::GameObject* GetStop() const { return _stop; }
  engine::GameObject* GetRedIndicator() const { return _redIndicator; }

  // The direct child named "Checkpoint", or nullptr.
  engine::GameObject* CheckpointChild() const;

 private:
  engine::GameObject* _slowDown = nullptr;      // the "SlowDown" trigger volume
  engine::GameObject* _stop = nullptr;          // the "Stop" trigger volume
  engine::GameObject* _redIndicator = nullptr;  // the indicator of a drop-off
  float _directionShift = 0;                    // authored, not used

  // Replaces any indicator component on `object` by a fresh one and returns it.
  curbside::PickUpIndicator* FreshIndicator(engine::GameObject& object);
};

}  // namespace curbside
