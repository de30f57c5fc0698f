/*
 * Turns game events into tweened rotations of the first-person camera and the handlebar. Awake
 * subscribes to steering, collision, continue and restart events, and the handlers call the three
 * rotate methods. Those methods share one tween and one remembered target for each of the two
 * parts, so a new turn replaces the running one. The crash flag ties the handlers together: while
 * it is set, steering moves the camera but leaves the handlebar where the crash put it.
 */
#include "game/vehicle/steering_wheel_controller.h"

#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "game/core/game_events.h"

#include <glm/gtx/norm.hpp>

namespace curbside {

// Any direction other than Left or Right keeps both vectors at zero, which turns the camera back
// to straight and the handlebar to its default.
void SteeringWheelController::Awake() {
  ListenWhileActive<SteeringWheelEvent>([this](const SteeringWheelEvent& e) {
    glm::vec3 cam{0}, motor{0};
    if (e.direction == StateDriftDirection::Left) {
      cam = _targetRotationLeft;
      motor = _targetMotorRotationLeft;
    } else if (e.direction == StateDriftDirection::Right) {
      cam = _targetRotationRight;
      motor = _targetMotorRotationRight;
    }
    UpdateSteeringWheel(cam, 0.3f);
    if (!_isCrash) UpdateSteeringMotor(motor, 0.3f);
  });
  ListenWhileActive<OnCollisionWithObstacle>([this](const OnCollisionWithObstacle& e) {
    if (!e.isCrash) {
      _isCrash = false;
      return;
    }
    _isCrash = true;
    // The crash flag is already set here, so a crash without contacts still locks the handlebar;
    // it just gets no knock.
    if (e.collision.contacts.empty()) return;
    const engine::CollisionContact* lowest = &e.collision.contacts.front();
    for (auto& c : e.collision.contacts)
      if (c.point.y < lowest->point.y) lowest = &c;
    glm::vec3 d = transform().Position() - lowest->point;
    // Normalizing a zero vector would give NaN angles, so a contact at the car's own position
    // counts as no direction.
    d = glm::length2(d) < 1e-10f ? glm::vec3(0) : glm::normalize(d);
    // A contact straight below gives d = (0, 1, 0) and so a rotation of (0, 10, 80) degrees.
    RotateSteeringWheel(d * 10.0f + glm::vec3(0, 0, 1) * 80.0f);
  });
  ListenWhileActive<OnContinueGame>([this](const OnContinueGame&) {
    UpdateSteeringWheel(glm::vec3(0), 0.3f);
    UpdateSteeringMotor(glm::vec3(0), 0.3f);
    _isCrash = false;
  });
  ListenWhileActive<OnRestartGame>([this](const OnRestartGame&) {
    UpdateSteeringWheel(glm::vec3(0), 0.1f);
    UpdateSteeringMotor(glm::vec3(0), 0.1f);
    _isCrash = false;
  });
}

// Takes an absolute rotation, without adding the default that UpdateSteeringMotor adds. It has no
// same-target check, so each crash restarts the tween.
void SteeringWheelController::RotateSteeringWheel(glm::vec3 rotation) {
  if (!steeringMotor) return;
  _motorTween.Kill();
  _motorTarget = rotation;
  _motorTween = engine::Tweens::LocalRotate(steeringMotor->gameObject(), rotation, 0.5f)
                    .SetEase(engine::Ease::InOutSine)
                    .SetLink(*this);
}

void SteeringWheelController::UpdateSteeringWheel(glm::vec3 direction, float duration) {
  if (steeringWheelTransform.empty() || !fpsCamera) return;
  // The car reports its drift every frame it swings: a turn already heading there carries on, and
  // a new turn starts from where the camera is, so the view eases instead of snapping.
  if (_cameraTween.IsActive() && direction == _cameraTarget) return;
  _cameraTween.Kill();
  _cameraTarget = direction;
  _cameraTween = engine::Tweens::LocalRotate(fpsCamera->gameObject(), direction, duration)
                     .SetEase(engine::Ease::InOutSine)
                     .SetLink(*this);
}

void SteeringWheelController::UpdateSteeringMotor(glm::vec3 direction, float duration) {
  if (!steeringMotor) return;
  const glm::vec3 target = _defaultSteeringWheelRotation + direction;
  if (_motorTween.IsActive() && target == _motorTarget) return;
  _motorTween.Kill();
  _motorTarget = target;
  _motorTween = engine::Tweens::LocalRotate(steeringMotor->gameObject(), target, duration)
                    .SetEase(engine::Ease::InOutSine)
                    .SetLink(*this);
}

}  // namespace curbside
