#include "game/ui/ui_box_notice_bonus_level.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/screen_binder.h"
#include "game/core/game_manager.h"
#include "game/ui/ui_manager.h"

namespace curbside {

void UIBoxNoticeBonusLevel::DeclareParts(engine::ScreenBinder& binder) {
  UIElement::DeclareParts(binder);
  binder.Part("objButtonFreeTime", objButtonFreeTime);
  binder.Part("objButtonWatchAds", objButtonWatchAds);
  binder.Operation("ConfirmPlayLevel", [this] { ConfirmPlayLevel(); });
  binder.Operation("WatchAdsToConfirmPlayLevel", [this] { WatchAdsToConfirmPlayLevel(); });
  binder.Operation("Close", [this] { Close(); });
}

void UIBoxNoticeBonusLevel::Show() {
  // Shown in the frame it is made: the buttons are decided before anyone sees them.
  Decide();
  UIElement::Show();
}

void UIBoxNoticeBonusLevel::Decide() {
  if (_decided) return;
  _decided = true;
  // The level rules mark the record once the notice has shown (LevelRules::MeetBonusLevel).
  auto* gm = GetWorld().Get<GameManager>();
  const bool seenBefore = gm && gm->GetPlayerData().isFirstTimePlayBonusLevel;
  if (objButtonFreeTime) objButtonFreeTime->SetActive(!seenBefore);
  if (objButtonWatchAds) objButtonWatchAds->SetActive(seenBefore);
}

void UIBoxNoticeBonusLevel::Close() {
  Hide();
  auto* screens = dynamic_cast<UIManager*>(GetWorld().Get<LevelScreens>());
  if (!screens) return;
  screens->NextLevel();
  screens->UpdateAccessData();
}

}  // namespace curbside
