#pragma once
// Turns the first-person camera and the handlebar with the drift direction, knocks the handlebar
// towards a crash, and straightens both on a continue or a restart. Angles are Euler degrees.
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"

#include <glm/glm.hpp>

#include <vector>

namespace curbside {

class SteeringWheelController : public engine::Component {
 public:
  // The first-person camera is turned only when this list is not empty.
  std::vector<engine::Transform*> steeringWheelTransform;
  engine::Transform* fpsCamera = nullptr;
  engine::Transform* steeringMotor = nullptr;  // the handlebar; optional

  void RotateSteeringWheel(glm::vec3 rotation);
  void UpdateSteeringWheel(glm::vec3 direction, float duration);
  void UpdateSteeringMotor(glm::vec3 direction, float duration);

 protected:
  void Awake() override;

 private:
  glm::vec3 _defaultSteeringWheelRotation{0};
  glm::vec3 _targetRotationLeft{0, -8, 0};
  glm::vec3 _targetRotationRight{0, 8, 0};
  glm::vec3 _targetMotorRotationLeft{0, 0, 15};
  glm::vec3 _targetMotorRotationRight{0, 0, -15};
  bool _isCrash = false;  // the handlebar was knocked and stays until a continue or restart
  engine::TweenHandle _cameraTween, _motorTween;
  glm::vec3 _cameraTarget{0}, _motorTarget{0};  // where the running tweens are heading
};

}  // namespace curbside
