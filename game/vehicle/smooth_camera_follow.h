#pragma once
// The chase camera: keeps the offset it had from its target when it woke and follows with a
// critically damped spring after every frame's updates.
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

#include <glm/glm.hpp>

namespace curbside {

class SmoothCameraFollow : public engine::Component {
 public:
  engine::Transform* target = nullptr;
  float smoothTime = 0.12f;
  bool isPause = false;
  int cameraMode = 0;  // 1 uses firstPersonOffset
  glm::vec3 firstPersonOffset{0, 1.2f, 0.4f};

  void SetPause(bool value) { isPause = value; }
  glm::vec3 Offset() const { return _offset; }


 protected:
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  glm::vec3 _offset{0};
  glm::vec3 _currentVelocity{0};
};

// The camera that draws the mini-map: stays over the player, keeping its own height.
class MiniMapFollow : public engine::Component {
 public:
  engine::Transform* player = nullptr;
  void SetTarget(engine::Transform* t) { player = t; }

 protected:
  void LateUpdate() override;
};

}  // namespace curbside
