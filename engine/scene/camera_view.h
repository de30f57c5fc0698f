#pragma once
// A camera in the scene, as data: the renderer looks through the enabled main camera and draws the
// other enabled ones into their screen rectangles. Headless runs keep cameras but draw nothing.
#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

class CameraView : public Component {
 public:
  bool isMain = true;
  bool orthographic = false;
  float fieldOfView = 60;       // vertical degrees
  float orthographicSize = 40;  // half height in metres
  float nearClip = 0.3f;
  float farClip = 600;
  uint32_t cullingMask = 0xFFFFFFFFu;
  // Secondary cameras: where on screen, as fractions of the drawable (x, y from the top-left, w, h).
  glm::vec4 viewport{0, 0, 1, 1};
  glm::vec4 background{0.2f, 0.25f, 0.3f, 1};
  // Secondary cameras: drawn after the screens, over them, without clearing their rectangle (a
  // showroom's car over its panel).
  bool overScreens = false;
};

}  // namespace engine
