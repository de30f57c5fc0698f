#include "game/level/pick_up_indicator.h"

#include "engine/scene/game_object.h"

namespace curbside {

PickUpIndicator* PickUpIndicator::LiveOn(const engine::GameObject& object) {
  for (auto* c : object.GetComponents<PickUpIndicator>())
    if (c->Enabled()) return c;
  return nullptr;
}

void PickUpIndicator::Start() {
  _originalRotation = transform().LocalEulerAngles();
  _originalScale = transform().LocalScale();
}

}  // namespace curbside
