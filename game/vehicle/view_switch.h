#pragma once
// The game screen's two views of the car: the chase camera and the driver's seat.
#include "engine/scene/component.h"

namespace engine {
class CameraView;
}

namespace curbside {

// Shows the chase camera or the first-person camera, whichever the car's view says.
class ViewSwitch : public engine::Component {
 public:
  engine::CameraView* chase = nullptr;
  engine::CameraView* firstPerson = nullptr;

 protected:
  void LateUpdate() override;
};

// A slim trigger volume from the camera's lens to just short of what it follows: scenery inside
// it turns see-through (CameraTransparency). Sized once, when it wakes, from the camera's pose.
class CameraSeeThroughVolume : public engine::Component {
 public:
  engine::Transform* target = nullptr;
  float shortOfTarget = 4.0f;  // metres
  float width = 3.0f;          // metres, square cross-section

 protected:
  void Awake() override;
};

}  // namespace curbside
