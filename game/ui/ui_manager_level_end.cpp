// The game screen's level end and offers, as the game calls them: each operation hands over to the
// screen that shows it (WinScreen, ContinueOffer, LoseScreen, ExtraPassengerOffer); and the notices
// for a rewarded ad that paid nothing.
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/level/level_controller.h"
#include "game/ui/continue_offer.h"
#include "game/ui/extra_passenger_offer.h"
#include "game/ui/game_sounds.h"
#include "game/ui/game_ui.h"
#include "game/ui/level_end_layer.h"
#include "game/ui/lose_screen.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_chest.h"
#include "game/ui/win_screen.h"

namespace curbside {

// ShowOk still gets a notice here: the ad was shown but paid nothing, so the player is told to
// watch it to the end. A status that is neither ShowOk nor NoInternet falls to the "no ads" text,
// so a new AdShowStatus value gets that text until it has a case of its own.
std::string UIManager::RewardAdNotice(AdShowStatus status) {
  switch (status) {
    case AdShowStatus::NoInternet:
      return "You're offline! Connect to the internet to receive your reward.";
    case AdShowStatus::ShowOk:
      return "Please watch the entire video to receive your reward.";
    default:
      return "No ads at the moment. Please wait a few seconds and try again!";
  }
}

void UIManager::ShowNotiRewardAd(AdShowStatus status) {
  auto* note = GameUI::Of(GetWorld()).Get<UINotification>();
  if (!note) return;
  // Setup only writes the text and starts the 1.5 second wait for the hide; it does not show the
  // screen, so Show has to be called as well.
  note->Show();
  note->Setup(RewardAdNotice(status), 1.5f);
}

void UIManager::OutBackScale(engine::GameObject& scaleObject, float duration, float delay,
                             std::function<void()> onCompleteAction) {
  LevelEndLayer::OutBackScale(scaleObject, duration, delay, std::move(onCompleteAction));
}

void UIManager::UpdateGameOverCanvas(bool isShow) {
  if (_levelEnd) _levelEnd->UpdateGameOverCanvas(isShow);
}

void UIManager::WinLevel() {
  if (OpenChestInsteadOfWin(false)) return;
  if (_winScreen) _winScreen->Show(false);
}

void UIManager::WinLevelBonus() {
  if (OpenChestInsteadOfWin(true)) return;
  if (_winScreen) _winScreen->Show(true);
}

// Returns true when the chest screen has taken the place of the win screen, and the caller must
// then show nothing more. Keys are spent only on this path: if a chest cost 3, a player with 4
// would keep 1, and one with 2 would go straight to the win screen.
bool UIManager::OpenChestInsteadOfWin(bool bonus) {
  auto* d = Data();
  if (!d || d->keys < UIChest::kKeysPerChest) return false;
  auto* chest = GameUI::Of(GetWorld()).Get<UIChest>();
  // Checked before the keys are touched, so a missing chest screen costs the player nothing.
  if (!chest) return false;
  d->keys -= UIChest::kKeysPerChest;
  // The lower key count is saved before the chest opens, so it does not depend on how the chest
  // screen is left.
  if (auto* gm = Manager()) gm->SaveData();
  // Kept for ShowWinAfterChest, which has no argument to tell a bonus level from a normal one.
  _chestBonus = bonus;
  chest->Show();
  return true;
}

// Goes straight to the win screen and not through WinLevel, which would test the keys again and
// could open a second chest for the same win.
void UIManager::ShowWinAfterChest() {
  if (_winScreen) _winScreen->Show(_chestBonus);
}

void UIManager::WatchedExtraRewardAds() {
  if (_winScreen) _winScreen->WatchedExtraRewardAds();
}

void UIManager::PlayNextLevel() {
  if (_winScreen) _winScreen->PlayNextLevel();
}

void UIManager::NextLevel() {
  if (auto* lc = Level()) lc->NextLevel();
}

void UIManager::ContinueLevel() {
  if (_continueOffer) _continueOffer->Show();
}

void UIManager::ContinueGranted() {
  if (_continueOffer) _continueOffer->Granted();
}

void UIManager::ContinuesLevel() {
  if (_continueOffer) _continueOffer->ContinuesLevel();
}

void UIManager::CancelContinue() {
  if (_continueOffer) _continueOffer->CancelContinue();
}

void UIManager::FailedLevel(bool hasCashEarned) {
  // The countdown of the continue offer is stopped first, so it cannot run out while the lose
  // screen is up.
  if (_continueOffer) _continueOffer->StopCountdown();
  if (_loseScreen) _loseScreen->Show(hasCashEarned);
}

void UIManager::RetryLevel() {
  if (_loseScreen) _loseScreen->RetryLevel();
}

bool UIManager::IsAdPending() const {
  return (_extraPassenger && _extraPassenger->IsAdPending()) || (_winScreen && _winScreen->IsAdPending()) ||
         (_continueOffer && _continueOffer->IsAdPending());
}

void UIManager::CashCollected(glm::vec2 canvasFrom) {
  GetWorld().Service<GameSounds>().Play("check_point_cash");
  FlyCashIcon(canvasFrom);
}

void UIManager::GetExtraPassenger() {
  if (_extraPassenger) _extraPassenger->Show();
}

void UIManager::AcceptExtraPassenger() {
  if (_extraPassenger) _extraPassenger->Accept();
}

void UIManager::DenyExtraPassenger() {
  if (_extraPassenger) _extraPassenger->Deny();
}

}  // namespace curbside
