#include "game/ui/ui_garage.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/ui/game_ui.h"
#include "game/ui/ui_manager.h"

namespace curbside {

void UIGarage::Hide() {
  UIElement::Hide();
  auto& ui = GameUI::Of(GetWorld());
  if (ui.carCamera) ui.carCamera->SetActive(false);
  if (auto* screens = dynamic_cast<UIManager*>(GetWorld().Get<LevelScreens>())) screens->Show();
}

}  // namespace curbside
