/*
 * Opens the fade screen: shows it, submits it to GameUI, puts it on top, then triggers an animator
 * found below it.
 */
#include "game/ui/ui_fader_screens.h"

#include "engine/scene/game_object.h"
#include "engine/ui/widgets.h"
#include "game/ui/game_ui.h"

namespace curbside {

void UIFaderScreens::Show() {
  UIElement::Show();
  auto& ui = GameUI::Of(GetWorld());
  ui.Submit(*this);
  ui.ShowOnTop(*this);
  if (auto* animator = gameObject().GetComponentInChildren<engine::UiAnimator>(true)) animator->SetTrigger(Fade);
}

}  // namespace curbside
