/*
 * Keeps the enabled camera in step with the car's view each frame, falling back to the chase
 * camera when there is no car, and builds the trigger box between a camera and its target once on
 * waking.
 */
#include "game/vehicle/view_switch.h"

#include "engine/scene/camera_view.h"
#include "engine/scene/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/data/game_user_data.h"
#include "game/vehicle/car_controller.h"

#include <glm/gtc/quaternion.hpp>

namespace curbside {

void ViewSwitch::LateUpdate() {
  auto* car = GetWorld().Get<CarController>();
  bool fps = car && car->FpsCameraEnabled();
  if (chase) chase->SetEnabled(!fps);
  if (firstPerson) firstPerson->SetEnabled(fps);
}

void CameraSeeThroughVolume::Awake() {
  auto* lens = transform().Parent();
  if (!lens || !target) return;
  glm::vec3 toTarget = target->Position() - lens->Position();
  float length = glm::length(toTarget) - shortOfTarget;
  // With the target 10 m away and shortOfTarget 4, the box is 6 m long and centred 3 m from the
  // lens. A target within 4 m leaves no box at all.
  if (length <= 0) return;
  glm::vec3 dir = glm::normalize(toTarget);
  glm::quat inv = glm::inverse(lens->Rotation());
  transform().SetLocalPosition(inv * (dir * (length * 0.5f)));
  transform().SetLocalRotation(inv * glm::quatLookAtLH(dir, glm::vec3(0, 1, 0)));
  auto& trigger = gameObject().AddComponent<engine::Collider>();
  trigger.isTrigger = true;
  trigger.size = {width, width, length};
}

}  // namespace curbside
