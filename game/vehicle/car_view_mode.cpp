#include "game/vehicle/car_view_mode.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/game_events.h"
#include "game/core/game_feedback.h"
#include "game/vehicle/body_car.h"
#include "game/vehicle/car_controller.h"

namespace curbside {

CarController* CarPerspective::Car() const { return gameObject().GetComponent<CarController>(); }

void CarPerspective::TogglePerspective() {
  _fpsCameraEnabled = !_fpsCameraEnabled;
  GetWorld().Bus().Raise(EnableMiniMapCamera{_fpsCameraEnabled});
  _currentGamePerspectivePerspectiveMode =
      _fpsCameraEnabled ? GamePerspectiveMode::FirstPersonPerspective : GamePerspectiveMode::ThirdPersonPerspective;
  auto* car = Car();
  if (auto* rb = car ? car->rb : nullptr) {
    rb->automaticCenterOfMass = !_fpsCameraEnabled;
    rb->automaticInertiaTensor = !_fpsCameraEnabled;
    rb->Sleep();
  }
  // The traffic warnings belong to the driver's seat.
  FeedbackOf(GetWorld()).ShowWarning(_fpsCameraEnabled);
}

void CarPerspective::AutoTogglePerspective(bool isTpp) {
  if (!isTpp) return;
  _fpsCameraEnabled = !_fpsCameraEnabled;
  // Rescaled here as well as by the event: the next level calls this while the car is switched
  // off for the build, and the body hears no events then.
  if (auto* body = gameObject().GetComponentInChildren<BodyCar>(true)) body->AutoUpdateScale(_fpsCameraEnabled);
  auto* car = Car();
  if (auto* rb = car ? car->rb : nullptr) {
    rb->isKinematic = true;
    rb->Sleep();
  }
  GetWorld().Bus().Raise(EnableMiniMapCamera{_fpsCameraEnabled});
  FeedbackOf(GetWorld()).ShowWarning(_fpsCameraEnabled);
}

void CarPerspective::CheckCameraMode(bool done) {
  if (!done || !_fpsCameraEnabled) return;
  _fpsCameraEnabled = false;
  auto* car = Car();
  if (auto* brakeAt = car ? car->tranBrakeCar : nullptr) brakeAt->gameObject().SetActive(true);
  GetWorld().Bus().Raise(EnableMiniMapCamera{false});
  FeedbackOf(GetWorld()).ShowWarning(false);
}

void CarPerspective::UpdateFpsCamera(glm::vec3 localPosition) {
  if (fpsCamera) fpsCamera->SetLocalPosition(localPosition);
}

}  // namespace curbside
