/*
 * Swings the visible body relative to the vehicle in turns, and lays brake marks with a tyre
 * squeal. CheckDriftRight turns three route points into a side and an angle, which DriftCar reads
 * to pick a target rotation and ease the body towards it, one step per call. CheckBrake works
 * apart from that, switching the mark and the sound by speed alone.
 */
#include "game/vehicle/car_drift.h"

#include "engine/core/vector_math.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/game_events.h"
#include "game/core/game_feedback.h"
#include "game/vehicle/brake_mark.h"

#include <glm/gtx/norm.hpp>

#include <algorithm>
#include <cmath>

namespace curbside {
namespace {
glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// A quaternion and its negative are the same rotation, hence the absolute value. The cap keeps
// rounding from pushing acos out of its domain.
float AngleBetweenDegrees(glm::quat a, glm::quat b) {
  float d = std::min(1.0f, std::abs(glm::dot(a, b)));
  return glm::degrees(2.0f * std::acos(d));
}
}  // namespace

void CarDrift::SetDirection(StateDriftDirection d, bool raise) {
  _stateDriftDirection = d;
  if (raise) GetWorld().Bus().Raise(OnDriftCarDirection{d});
}

// Only the direction changes, with no event; the body itself turns back over later DriftCar calls.
void CarDrift::Straighten() { _stateDriftDirection = StateDriftDirection::None; }

void CarDrift::CheckDriftRight(glm::vec3 before, glm::vec3 at, glm::vec3 after) {
  glm::vec3 u = engine::SafeNormalize(at - before), v = engine::SafeNormalize(after - at);
  float d = std::clamp(glm::dot(u, v), -1.0f, 1.0f);
  // A repeated point leaves a direction without length, and the angle is then 0.
  _angleDrip = (glm::length2(u) > 0 && glm::length2(v) > 0) ? glm::degrees(std::acos(d)) : 0.0f;
  // The vertical part of the cross product of u and v. Heading along +z and then +x gives 1, a
  // right turn; exactly 0 keeps the previous direction.
  float c = u.z * v.x - u.x * v.z;
  if (c > 0) _stateDriftDirection = StateDriftDirection::Right;
  else if (c < 0) _stateDriftDirection = StateDriftDirection::Left;
  GetWorld().Bus().Raise(OnDriftCarDirection{_stateDriftDirection});
}

void CarDrift::DriftCar(engine::Transform* body, float moveSpeed, float maxSpeed, bool boosting) {
  if (moveSpeed <= 1 || !body) return;
  // With a direction set but no boost, neither branch runs and the last target stands.
  if (_stateDriftDirection == StateDriftDirection::None) {
    _currentTargetRotation = _targetRotation3;
  } else if (boosting) {
    float r = moveSpeed / maxSpeed;
    // maximumAngleDritf is the swing for a 45 degree turn at full speed, not a cap: at 30, a 90
    // degree turn taken at 0.8 of full speed gives 0.8 * 2 * 30 = 48 degrees.
    float a = r * (_angleDrip / 45.0f) * maximumAngleDritf;
    if (r > 0.7f) {
      if (_stateDriftDirection == StateDriftDirection::Right) {
        _targetRotation1 = Yaw(a);
        _currentTargetRotation = _targetRotation1;
      } else {
        _targetRotation2 = Yaw(-a);
        _currentTargetRotation = _targetRotation2;
      }
    } else {
      _currentTargetRotation = _targetRotation3;
    }
  }
  // The targets are rotations relative to the vehicle, so compare them with the body's local
  // rotation: comparing with its world rotation never settles once the vehicle has turned.
  glm::quat local = body->LocalRotation();
  // Within about 0.16 degrees the body snaps to the target, and no steering event is raised.
  if (std::abs(glm::dot(local, _currentTargetRotation)) > 0.999999f ||
      AngleBetweenDegrees(local, _currentTargetRotation) < 0.1f) {
    body->SetLocalRotation(_currentTargetRotation);
    return;
  }
  float dt = static_cast<float>(GetWorld().GetClock().DeltaTime());
  bool toStraight = _currentTargetRotation == _targetRotation3;
  // A share of the remaining angle, so the swing slows as it nears the target. At 24 m/s, a step
  // of 0.02 s and a drift speed of 3, it is 0.08 into a turn and 0.14 back to straight.
  float t = dt * moveSpeed / 24.0f + rotationSpeedDrift * dt * (toStraight ? 2.0f : 1.0f);
  body->SetLocalRotation(glm::slerp(local, _currentTargetRotation, std::min(1.0f, t)));
  GetWorld().Bus().Raise(SteeringWheelEvent{_stateDriftDirection});
}

void CarDrift::CheckBrake(float moveSpeed, float maxSpeed, engine::Transform* at) {
  // Between the two limits nothing changes, so a mark begun at 17.5 of 25 m/s goes on until the
  // car has almost stopped.
  if (moveSpeed >= maxSpeed * 0.7f) StartBraking(at);
  else if (moveSpeed < 0.1f) StopBraking();
}

void CarDrift::StartBraking(engine::Transform* at) {
  SetTranTrailDrip(true, at);
  _isBrake = true;
}

void CarDrift::StopBraking() {
  SetTranTrailDrip(false, nullptr);
  _isBrake = false;
}

void CarDrift::SetTranTrailDrip(bool start, engine::Transform* at) {
  if (start) {
    if (_layingMark) return;
    // Set even when no mark is handed out, so the squeal is still stopped later. It also makes
    // repeated calls harmless.
    _layingMark = true;
    FeedbackOf(GetWorld()).PlaySound("SoundTireSqueal");
    if (getBrakeMark && at)
      if (auto* mark = getBrakeMark()) {
        mark->transform().SetParent(at, false);
        mark->transform().SetLocalPosition(glm::vec3(0));
        mark->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        mark->SetActive(true);
        if (auto* b = mark->GetComponent<BrakeMark>()) b->Begin();
        _trail = mark->GetHandle();
      }
  } else {
    if (!_layingMark) return;
    _layingMark = false;
    // Only the squeal stops: a cash register or a crash that is sounding goes on.
    FeedbackOf(GetWorld()).StopSound("SoundTireSqueal");
    // The mark is held by handle, so one destroyed in the meantime is simply not returned.
    if (auto* mark = _trail.Get(); mark && returnBrakeMark) returnBrakeMark(*mark);
    _trail.Reset();
  }
}

}  // namespace curbside
