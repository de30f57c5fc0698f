#include "game/vehicle/smooth_camera_follow.h"

#include "engine/scene/world.h"

#include "engine/core/smooth_damp.h"

namespace curbside {
void SmoothCameraFollow::Awake() {
  GetWorld().Register(this);
  if (target) _offset = transform().Position() - target->Position();
}

void SmoothCameraFollow::OnDestroy() {
  GetWorld().Unregister(this);
}

void SmoothCameraFollow::LateUpdate() {
  if (isPause || !target) return;
  // A world-space offset and a fixed camera rotation: the city keeps its orientation on screen
  // and the turns ahead stay in view.
  glm::vec3 goal = target->Position() + (cameraMode == 1 ? firstPersonOffset : _offset);
  transform().SetPosition(engine::SmoothDamp(transform().Position(), goal, _currentVelocity, smoothTime,
                                             static_cast<float>(GetWorld().GetClock().DeltaTime())));
}

void MiniMapFollow::LateUpdate() {
  if (!player) return;
  glm::vec3 p = transform().Position();
  glm::vec3 t = player->Position();
  transform().SetPosition({t.x, p.y, t.z});
}

}  // namespace curbside
