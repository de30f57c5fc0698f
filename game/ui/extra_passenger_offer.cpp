/*
 * Runs the card from pop-in to answer. Show resets the card and scales it in; Deny closes it
 * directly, while Accept first asks for a rewarded ad and closes it only once that was earned.
 * Both answers end in Close, which raises the event with the result. `_adPending` bars both
 * buttons from the moment the ad is requested until it answers.
 */
#include "game/ui/extra_passenger_offer.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/widgets.h"
#include "game/core/game_events.h"
#include "game/ui/game_ads.h"
#include "game/ui/game_sounds.h"
#include "game/ui/level_end_layer.h"
#include "game/ui/ui_manager.h"

#include <string>

namespace curbside {

void ExtraPassengerOffer::Setup(UIManager& ui) { _ui = &ui; }

void ExtraPassengerOffer::Show() {
  if (!_ui || !_ui->extraPassenger) return;
  auto& ui = *_ui;
  _adPending = false;
  if (auto* g = engine::CanvasGroupOf(ui.denyExtraPassenger)) g->alpha = 0;
  if (ui.extraPassengerHolder) ui.extraPassengerHolder->transform().SetLocalScale(glm::vec3(0));
  ui.extraPassenger->SetActive(true);
  LevelEndLayer::SetInteractable(ui.acceptExtraPassenger, true);
  LevelEndLayer::SetInteractable(ui.denyExtraPassenger, true);
  if (ui.extraPassengerReward) ui.extraPassengerReward->text = "$" + std::to_string(86);
  if (!ui.extraPassengerHolder) return;
  auto self = HandleAs<ExtraPassengerOffer>();
  // The follow-up waits for the 0.5 s pop-in. The decline button then holds for another second, so
  // it starts to appear 1.5 s after Show and is fully visible at 2.25 s.
  engine::Tweens::Scale(*ui.extraPassengerHolder, 1.0f, 0.5f).SetEase(engine::Ease::OutBack).OnComplete([self] {
    if (!self) return;
    auto& ui = *self->_ui;
    if (ui.acceptExtraPassenger)
      self->_acceptPulse = engine::Tweens::Scale(*ui.acceptExtraPassenger, 1.05f, 1).SetLoops(-1, engine::LoopType::Yoyo);
    if (auto* g = engine::CanvasGroupOf(ui.denyExtraPassenger)) engine::UiTweens::Fade(*g, 1, 0.75f).SetDelay(1);
  });
}

void ExtraPassengerOffer::Close(bool pickUp) {
  auto& ui = *_ui;
  _acceptPulse.Kill();
  LevelEndLayer::SetInteractable(ui.acceptExtraPassenger, false);
  LevelEndLayer::SetInteractable(ui.denyExtraPassenger, false);
  if (ui.extraPassengerHolder) {
    auto* root = ui.extraPassenger;
    engine::Tweens::Scale(*ui.extraPassengerHolder, 0.0f, 0.5f).SetEase(engine::Ease::InBack).OnComplete([root] {
      if (root) root->SetActive(false);
    });
  }
  // Raised without waiting for the 0.5 s shrink, so the card object can still be active when
  // listeners hear it.
  GetWorld().Bus().Raise(OnConfirmPickUpVipPassengerEvent{pickUp});
}

void ExtraPassengerOffer::Deny() {
  if (!_ui || _adPending) return;
  GetWorld().Service<GameSounds>().Play("ui_click");
  Close(false);
}

void ExtraPassengerOffer::Accept() {
  if (!_ui || _adPending) return;
  GetWorld().Service<GameSounds>().Play("ui_click");
  // Must be set before the request: GameAds may answer inside ShowRewarded, and setting the flag
  // afterwards would leave it true with no answer to come, blocking both buttons.
  _adPending = true;
  LevelEndLayer::SetInteractable(_ui->acceptExtraPassenger, false);
  LevelEndLayer::SetInteractable(_ui->denyExtraPassenger, false);
  auto self = HandleAs<ExtraPassengerOffer>();
  GetWorld().Service<GameAds>().ShowRewarded(
      "ingame_accept_passenger",
      [self](AdShowStatus status, bool isEarned) {
        if (!self) return;
        self->_adPending = false;
        if (status != AdShowStatus::ShowOk || !isEarned) {
          // Without a reward the card stays open and no event is raised; the player can try again
          // or decline.
          LevelEndLayer::SetInteractable(self->_ui->acceptExtraPassenger, true);
          LevelEndLayer::SetInteractable(self->_ui->denyExtraPassenger, true);
          self->_ui->ShowNotiRewardAd(status);
          return;
        }
        self->Close(true);
      },
      true);
}

}  // namespace curbside
