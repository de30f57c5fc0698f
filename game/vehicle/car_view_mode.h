#pragma once
// The switch between the chase view and the driver's seat: the first-person camera's place and
// on/off state, the stored view mode, the body's scale for the view and the rigid body's settling
// when the view flips. Main thread only.
#include "engine/scene/component.h"

#include <glm/glm.hpp>

namespace curbside {

class CarController;

enum class GamePerspectiveMode { ThirdPersonPerspective = 0, FirstPersonPerspective = 1 };

class CarPerspective : public engine::Component {
 public:
  // The first-person camera (its local place follows the loaded car).
  engine::Transform* fpsCamera = nullptr;

  bool FpsCameraEnabled() const { return _fpsCameraEnabled; }
  // Sets the view without the flip's side effects (for a scene that starts in the driver's seat).
  void SetFpsCameraEnabled(bool enabled) { _fpsCameraEnabled = enabled; }
  GamePerspectiveMode GetPerspectiveMode() const { return _currentGamePerspectivePerspectiveMode; }

  // The player's view button: flips the view, remembers the mode, settles the rigid body.
  void TogglePerspective();
  // The next-level step: flips back to the driver's seat when `isTpp`; the stored mode stays.
  void AutoTogglePerspective(bool isTpp);
  // At the end of the deliveries (`done`), the driver's seat gives way to the chase view.
  void CheckCameraMode(bool done);
  void UpdateFpsCamera(glm::vec3 localPosition);

 private:
  CarController* Car() const;

  bool _fpsCameraEnabled = false;
  GamePerspectiveMode _currentGamePerspectivePerspectiveMode = GamePerspectiveMode::ThirdPersonPerspective;
};

}  // namespace curbside
