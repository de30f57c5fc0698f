#pragma once
// The body's swing into the marked turns of the route and the brake marks the tyres lay. The car
// calls it from its own frame at the points where the route step asks for it, so the swing always
// sees this frame's speed and leg. Angles in degrees. Main thread only.
#include "engine/scene/component.h"
#include "game/core/game_types.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <vector>

namespace curbside {

class CarDrift : public engine::Component {
 public:
  // Drift angle of a 45 degree turn at full speed, and the rate of the swing into and out of it.
  float maximumAngleDritf = 30;
  float rotationSpeedDrift = 3;
  // Where marks come from and go back to (the level's reusable marks); with none set, no marks.
  std::function<engine::GameObject*()> getBrakeMark;
  std::function<void(engine::GameObject& mark)> returnBrakeMark;

  StateDriftDirection Direction() const { return _stateDriftDirection; }
  // Sets the direction; `raise` tells the passenger and the others through OnDriftCarDirection.
  void SetDirection(StateDriftDirection d, bool raise);
  // A new route or a continue: straight again, no turn remembered.
  void Straighten();

  // The turn from `before` through `at` to `after` (route points): its angle and its side; when
  // the route does not bend the side stays. Raises OnDriftCarDirection with the side.
  void CheckDriftRight(glm::vec3 before, glm::vec3 at, glm::vec3 after);
  // One frame of the body's swing toward the drift (or straight) rotation; `body` is local to the car.
  void DriftCar(engine::Transform* body, float moveSpeed, float maxSpeed, bool boosting);

  // Brake marks: on at 70% of `maxSpeed` while drifting, off near a standstill.
  void CheckBrake(float moveSpeed, float maxSpeed, engine::Transform* at);
  bool IsBraking() const { return _isBrake; }
  // Marks start (or stop) and the braking flag follows.
  void StartBraking(engine::Transform* at);
  void StopBraking();
  // Marks stop, the braking flag stays (the car stays "braking" until it accelerates again).
  void StopMarks() { SetTranTrailDrip(false, nullptr); }

 private:
  void SetTranTrailDrip(bool start, engine::Transform* at);

  float _angleDrip = 0;
  StateDriftDirection _stateDriftDirection = StateDriftDirection::None;
  glm::quat _targetRotation1{glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0))};   // right drift
  glm::quat _targetRotation2{glm::angleAxis(glm::radians(-20.0f), glm::vec3(0, 1, 0))};  // left drift
  glm::quat _targetRotation3{1, 0, 0, 0};
  glm::quat _currentTargetRotation{1, 0, 0, 0};
  bool _isBrake = false;
  bool _layingMark = false;
  engine::Handle<engine::GameObject> _trail;
};

}  // namespace curbside
