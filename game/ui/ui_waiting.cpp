/*
 * Turns a bound part a little each frame and, if asked, hides the screen after a delay.
 */
#include "game/ui/ui_waiting.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/screen_binder.h"

namespace curbside {

void UIWaiting::DeclareParts(engine::ScreenBinder& binder) {
  UIElement::DeclareParts(binder);
  binder.Part("spin", _spinTransform);
}

void UIWaiting::Setup(float timeAutoHide) {
  if (timeAutoHide > 0) Invoke([this] { Hide(); }, timeAutoHide);
}

void UIWaiting::Update() {
  if (!_spinTransform) return;
  glm::vec3 e = _spinTransform->transform().LocalEulerAngles();
  // Scaled by frame time, so the speed holds at any frame rate: 100 degrees a second over 0.02 s
  // is 2 degrees.
  e.z -= _spinSpeed * static_cast<float>(GetWorld().GetClock().DeltaTime());
  _spinTransform->transform().SetLocalEulerAngles(e);
}

}  // namespace curbside
