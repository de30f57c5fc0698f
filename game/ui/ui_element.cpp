/*
 * Carries a screen from waking to destruction while keeping GameUI's records in step. TakeParts
 * must come before Awake, which binds the parts and registers the screen; Show and Hide then move
 * it in and out of the active list that IsShown searches.
 */
#include "game/ui/ui_element.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/ui/screen_binder.h"
#include "game/ui/game_ui.h"

#include <algorithm>

namespace curbside {

void UIElement::TakeParts(std::string templateName, nlohmann::json parts, engine::GameObject& root) {
  _templateParts = TemplateParts{std::move(templateName), std::move(parts), root.GetHandle()};
}

void UIElement::DeclareParts(engine::ScreenBinder& binder) {
  binder.Part("holder", holder, engine::ScreenBinder::Need::Optional);
  binder.Operation("Hide", [this] { Hide(); });
}

void UIElement::Awake() {
  if (_templateParts) {
    // Moved out and cleared, so the parts are bound at most once.
    TemplateParts parts = std::move(*_templateParts);
    _templateParts.reset();
    engine::ScreenBinder binder(parts.templateName);
    DeclareParts(binder);
    // The root is held by handle; if it is gone, binding is skipped but the screen still
    // registers.
    if (auto* root = parts.root.Get()) binder.Bind(parts.parts, *root);
    _bindErrors = binder.Errors();
    _backButton = binder.BackButton();
  }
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
  // A copy, so a handler may change onHidden while the loop runs. The screen is already
  // unsubmitted when handlers are called.
  auto handlers = onHidden;
  for (auto& fn : handlers)
    if (fn) fn();
  if (DestroyOnHide()) {
    // Unregistered before destruction, so GameUI does not hand out a dying screen.
    ui.Unregister(*this);
    gameObject().GetScene().Destroy(gameObject());
  } else if (holder) {
    holder->SetActive(false);
  }
}

}  // namespace curbside
