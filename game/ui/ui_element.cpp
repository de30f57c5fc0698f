/*
 * Ties a screen's life to GameUI. Waking runs the template's bindings and then registers the
 * screen; Show submits it to the stack, and Hide takes it off and runs the onHidden handlers. Hide
 * then destroys the screen or just turns its holder off, as DestroyOnHide says. IsShown searches
 * the stack itself, so there is no separate flag to keep in step.
 */
#include "game/ui/ui_element.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/ui/widgets.h"
#include "game/ui/game_ui.h"

#include <algorithm>

namespace curbside {

void UIElement::Awake() {
  // Moved out first, so a binding that adds to the list cannot disturb the loop.
  auto pending = std::move(bindings);
  bindings.clear();
  for (auto& bind : pending) bind();
  GameUI::Of(GetWorld()).Register(*this);
}

void UIElement::OnDestroy() {
  // A screen destroyed from outside must not stay listed, or the stack would hold a dead screen.
  if (auto* ui = GameUI::Current(GetWorld())) {
    ui->Unsubmit(*this);
    ui->Unregister(*this);
  }
}

bool UIElement::IsShown() const {
  auto* ui = GameUI::Current(GetWorld());
  return ui && std::find(ui->ActiveElements.begin(), ui->ActiveElements.end(), this) != ui->ActiveElements.end();
}

void UIElement::Show() {
  GameUI::Of(GetWorld()).Submit(*this);
  if (holder) holder->SetActive(true);
}

void UIElement::Hide() {
  auto& ui = GameUI::Of(GetWorld());
  ui.Unsubmit(*this);
  // A copy, so a handler may change onHidden while the loop runs.
  auto handlers = onHidden;
  for (auto& fn : handlers)
    if (fn) fn();
  if (DestroyOnHide()) {
    ui.Unregister(*this);
    gameObject().GetScene().Destroy(gameObject());
  } else if (holder) {
    holder->SetActive(false);
  }
}

void UIFaderScreens::Show() {
  UIElement::Show();
  auto& ui = GameUI::Of(GetWorld());
  ui.Submit(*this);
  ui.ShowOnTop(*this);
  if (auto* animator = gameObject().GetComponentInChildren<engine::UiAnimator>(true)) animator->SetTrigger(Fade);
}

void UIWaiting::Setup(float timeAutoHide) {
  if (timeAutoHide > 0) Invoke([this] { Hide(); }, timeAutoHide);
}

void UIWaiting::Update() {
  if (!_spinTransform) return;
  glm::vec3 e = _spinTransform->transform().LocalEulerAngles();
  e.z -= _spinSpeed * static_cast<float>(GetWorld().GetClock().DeltaTime());
  _spinTransform->transform().SetLocalEulerAngles(e);
}

}  // namespace curbside
