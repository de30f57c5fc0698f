#include "game/ui/ui_box_notice_bonus_level.h"

#include "engine/scene/world.h"
#include "engine/ui/screen_binder.h"
#include "game/ui/ui_manager.h"

namespace curbside {

void UIBoxNoticeBonusLevel::DeclareParts(engine::ScreenBinder& binder) {
  PlainScreen::DeclareParts(binder);
  binder.Operation("Close", [this] { Close(); });
}

void UIBoxNoticeBonusLevel::Close() {
  Hide();
  auto* screens = dynamic_cast<UIManager*>(GetWorld().Get<LevelScreens>());
  if (!screens) return;
  screens->NextLevel();
  screens->UpdateAccessData();
}

}  // namespace curbside
