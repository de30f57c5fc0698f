/*
 * Gives a cash pick-up its random value and projects its world position onto the UI canvas through
 * the scene's main camera.
 */
#include "game/delivery/cash_item.h"

#include "engine/core/random.h"
#include "engine/scene/camera_view.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/view/camera.h"

namespace curbside {

void CashItem::Awake() { cashValue = GetWorld().GetRandom().Range(3, 10); }

glm::vec2 CashItem::GetPosUI() const {
  auto* canvas = GetWorld().Get<engine::Canvas>();
  if (!canvas) return glm::vec2(0);
  engine::CameraView* main = nullptr;
  for (auto* root : gameObject().GetScene().Roots()) {
    for (auto* view : root->GetComponentsInChildren<engine::CameraView>())
      if (view->isMain && view->IsActiveAndEnabled()) {
        main = view;
        break;
      }
    // The inner break leaves only the current root's views; this one ends the search over the
    // roots.
    if (main) break;
  }
  if (!main) return glm::vec2(0);
  engine::Camera cam;
  cam.position = main->transform().Position();
  cam.rotation = main->transform().Rotation();
  cam.fieldOfView = main->fieldOfView;
  cam.nearClip = main->nearClip;
  cam.farClip = main->farClip;
  glm::ivec2 screen = canvas->ScreenSize();
  engine::PixelRect viewport{0, 0, static_cast<float>(screen.x), static_cast<float>(screen.y)};
  glm::vec3 p = engine::WorldToScreenPoint(cam, transform().Position(), viewport);
  // A point without positive depth is not in front of the camera, so its x and y are not used.
  if (p.z <= 0) return glm::vec2(0);
  return canvas->PixelToCanvas({p.x, p.y});
}

}  // namespace curbside
