#pragma once
// The part of a hazard (enemy car, train, pedestrian) that reacts when the player's car runs into
// it: a pedestrian is marked as hit, anything else is pushed away, and the hit is reported on the
// bus (OnObstacleHit), which the car answers by crashing. The player's car is known by its tag. Enemy cars are also removed by "CarDestroyer" volumes and honk as they leave
// a "Notification" volume. Main thread only.
#include "engine/scene/component.h"

#include <string>

namespace curbside {

class PersonAnimator;

class Obstacle : public engine::Component {
 public:
  static inline const std::string isWalking = "isWalking";
  static inline const std::string isWaving = "isWaving";
  static inline const std::string isDead = "isDead";

  bool isHuman = false;
  bool isPassenger = false;
  PersonAnimator* animator = nullptr;  // looked up when enabled
  float knockBackForce = 0;            // 0 means 10

  // Pushes the obstacle from the first contact point, along the ground: a rigid body of 7.5 kg
  // (added when there is none), `knockBackForce` newton-seconds. An enemy car stops and leaves
  // the path to physics; its spawner stops.
  void ObstacleImpact(const engine::Collision& collision);

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::GameObject& other) override;
  void OnTriggerExit(engine::GameObject& other) override;

 protected:
  void OnEnable() override;
};

}  // namespace curbside
