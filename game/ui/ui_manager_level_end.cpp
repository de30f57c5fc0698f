// The game screen's level end, as the game calls it: each operation hands over to the level-end
// screen that shows it (WinScreen, ContinueOffer, LoseScreen); and the extra-passenger offer that
// pops up during play, with the notices for a rewarded ad that paid nothing.
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/widgets.h"
#include "game/core/game_events.h"
#include "game/level/level_controller.h"
#include "game/ui/continue_offer.h"
#include "game/ui/game_sounds.h"
#include "game/ui/game_ui.h"
#include "game/ui/level_end_layer.h"
#include "game/ui/lose_screen.h"
#include "game/ui/ui_manager.h"
#include "game/ui/win_screen.h"

namespace curbside {
namespace {
void SetInteractable(engine::GameObject* o, bool on) { LevelEndLayer::SetInteractable(o, on); }
}  // namespace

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
  if (_winScreen) _winScreen->Show(false);
}

void UIManager::WinLevelBonus() {
  if (_winScreen) _winScreen->Show(true);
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
  if (_continueOffer) _continueOffer->StopCountdown();
  if (_loseScreen) _loseScreen->Show(hasCashEarned);
}

void UIManager::RetryLevel() {
  if (_loseScreen) _loseScreen->RetryLevel();
}

bool UIManager::IsAdPending() const {
  return _passengerAdPending || (_winScreen && _winScreen->IsAdPending()) ||
         (_continueOffer && _continueOffer->IsAdPending());
}

void UIManager::CashCollected(glm::vec2 canvasFrom) {
  GetWorld().Service<GameSounds>().Play("check_point_cash");
  FlyCashIcon(canvasFrom);
}

void UIManager::GetExtraPassenger() {
  if (!extraPassenger) return;
  _passengerAdPending = false;
  if (auto* g = engine::CanvasGroupOf(denyExtraPassenger)) g->alpha = 0;
  if (extraPassengerHolder) extraPassengerHolder->transform().SetLocalScale(glm::vec3(0));
  extraPassenger->SetActive(true);
  SetInteractable(acceptExtraPassenger, true);
  SetInteractable(denyExtraPassenger, true);
  if (extraPassengerReward) extraPassengerReward->text = "$" + std::to_string(86);
  if (!extraPassengerHolder) return;
  auto self = HandleAs<UIManager>();
  engine::Tweens::Scale(*extraPassengerHolder, 1.0f, 0.5f).SetEase(engine::Ease::OutBack).OnComplete([self] {
    if (!self) return;
    if (self->acceptExtraPassenger)
      self->_acceptPulse = engine::Tweens::Scale(*self->acceptExtraPassenger, 1.05f, 1).SetLoops(-1, engine::LoopType::Yoyo);
    if (auto* g = engine::CanvasGroupOf(self->denyExtraPassenger)) engine::UiTweens::Fade(*g, 1, 0.75f).SetDelay(1);
  });
}

void UIManager::CloseExtraPassenger(bool pickUp) {
  UIManager& ui = *this;
  ui._acceptPulse.Kill();
  SetInteractable(ui.acceptExtraPassenger, false);
  SetInteractable(ui.denyExtraPassenger, false);
  if (ui.extraPassengerHolder) {
    auto* root = ui.extraPassenger;
    engine::Tweens::Scale(*ui.extraPassengerHolder, 0.0f, 0.5f).SetEase(engine::Ease::InBack).OnComplete([root] {
      if (root) root->SetActive(false);
    });
  }
  ui.GetWorld().Bus().Raise(OnConfirmPickUpVipPassengerEvent{pickUp});
}

void UIManager::DenyExtraPassenger() {
  if (_passengerAdPending) return;
  Sound("ui_click");
  CloseExtraPassenger(false);
}

void UIManager::AcceptExtraPassenger() {
  if (_passengerAdPending) return;
  Sound("ui_click");
  _passengerAdPending = true;
  SetInteractable(acceptExtraPassenger, false);
  SetInteractable(denyExtraPassenger, false);
  auto self = HandleAs<UIManager>();
  Ads().ShowRewarded(
      "ingame_accept_passenger",
      [self](AdShowStatus status, bool isEarned) {
        if (!self) return;
        self->_passengerAdPending = false;
        if (status != AdShowStatus::ShowOk || !isEarned) {
          SetInteractable(self->acceptExtraPassenger, true);
          SetInteractable(self->denyExtraPassenger, true);
          self->ShowNotiRewardAd(status);
          return;
        }
        self->CloseExtraPassenger(true);
      },
      true);
}

}  // namespace curbside
