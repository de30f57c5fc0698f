#include "game/ui/continue_offer.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/widgets.h"
#include "game/level/level_controller.h"
#include "game/level/level_rules.h"
#include "game/ui/game_ads.h"
#include "game/ui/level_end_layer.h"
#include "game/ui/ui_manager.h"

namespace curbside {

using L = LevelEndLayer;

void ContinueOffer::Setup(LevelEndLayer& layer) {
  _layer = &layer;
}

void ContinueOffer::Show() {
  if (!_layer) return;
  auto& ui = _layer->Ui();
  _adPending = false;
  _layer->CommonOpening("level_continue");
  L::SetActive(_layer->TitlePlate(), false);
  L::SetActive(ui.cashEarnedPanel, false);
  L::SetActive(ui.earn2XButton, false);
  L::SetActive(ui.videoCarUnlockPanel, false);
  L::SetActive(ui.nextButton, false);
  L::SetActive(ui.retryButton, false);
  // The layer keeps what the last level end put on it: a won level's "COMPLETE!" (or an earlier
  // lose's "CRASHED!") would stand over this offer, which is neither.
  L::SetActive(ui.bgTextComplete, false);
  L::SetActive(ui.bgTextLose, false);
  _layer->UpdateGameOverCanvas(true);
  if (ui.cashEarn) ui.cashEarn->text = "+0";
  if (ui.cashEarnedPanel) {
    if (auto* rt = engine::RectOf(ui.cashEarnedPanel)) rt->SetLocalPosition2D({0, 195});
    L::OutBackScale(*ui.cashEarnedPanel, 0.5f, 0);
  }
  // The last offer's ring is stopped, not finished: finishing it would run its completion, which
  // declines this new offer at once.
  _ringTween.Kill();
  if (ui.continueWheelProgess) ui.continueWheelProgess->fillAmount = 0;
  if (ui.continueWheel) {
    ui.continueWheel->interactable = true;
    auto self = HandleAs<ContinueOffer>();
    auto* level = GetWorld().Get<LevelController>();
    float seconds = level ? level->continueTimer : 5.0f;
    L::OutBackScale(ui.continueWheel->gameObject(), 0.5f, 0.3f, [self, seconds] {
      if (!self) return;
      auto* ring = self->_layer->Ui().continueWheelProgess;
      if (!ring) return;
      // A full ring declines the offer, as the cancel button does.
      self->_ringTween = engine::UiTweens::Fill(*ring, 1, seconds).SetEase(engine::Ease::Linear).OnComplete([self] {
        if (self) self->CancelContinue();
      });
    });
  }
  if (auto* icon = ui.videoIcon) {
    _videoPulse.Kill();
    icon->transform().SetLocalScale(glm::vec3(1));
    _videoPulse = engine::Tweens::Scale(*icon, 1.1f, 1).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
  }
  _layer->Sound("ReviveCountdown");
  if (auto* cancel = ui.cancelContinueButton) {
    cancel->SetActive(true);
    if (auto* g = engine::CanvasGroupOf(cancel)) {
      g->alpha = 0;
      engine::UiTweens::Fade(*g, 1, 1).SetDelay(1.25);
    }
  }
}

void ContinueOffer::ContinuesLevel() {
  if (!_layer) return;
  auto* wheel = _layer->Ui().continueWheel;
  if (!wheel || !wheel->interactable || _adPending) return;
  wheel->interactable = false;
  _adPending = true;
  // The countdown waits while the ad is up.
  _ringTween.Pause();
  auto self = HandleAs<ContinueOffer>();
  _layer->Ads().ShowRewarded(
      "ingame_continue",
      [self](AdShowStatus status, bool isEarned) {
        if (!self) return;
        ContinueOffer& offer = *self;
        offer._adPending = false;
        UIManager& ui = offer._layer->Ui();
        if (status != AdShowStatus::ShowOk || !isEarned) {
          if (ui.continueWheel) ui.continueWheel->interactable = true;
          offer._ringTween.Play();
          ui.ShowNotiRewardAd(status);
          return;
        }
        auto* rules = offer.GetWorld().Get<LevelRules>();
        // Granted calls back into Granted() before the level runs on.
        if (!rules || !rules->Continue()) {
          if (ui.continueWheel) ui.continueWheel->interactable = true;
          offer._ringTween.Play();
        }
      },
      true);
}

void ContinueOffer::Granted() {
  if (!_layer) return;
  auto& ui = _layer->Ui();
  _adPending = false;
  _ringTween.Kill();
  _layer->Ads().HideMRec();
  _layer->Ads().ShowBanner("ingame");
  L::SetActive(ui.topMenu, true);
  ui.MarkContinued();
  ui.LogLevelEvent(UIManager::LevelEvent::Continue);
  _layer->Sound("ui_click");
  _layer->UpdateGameOverCanvas(false);
  // The screen is fading out: its offer must not take a tap meanwhile (a cancel now would open
  // the lose screen during play). The next offer turns them on again.
  if (ui.continueWheel) {
    ui.continueWheel->interactable = true;
    ui.continueWheel->gameObject().SetActive(false);
  }
  L::SetActive(ui.cancelContinueButton, false);
}

void ContinueOffer::CancelContinue() {
  if (!_layer) return;
  auto* wheel = _layer->Ui().continueWheel;
  if (!wheel || !wheel->interactable || !wheel->gameObject().ActiveInHierarchy() || _adPending) return;
  _ringTween.Kill();
  _layer->Ui().FailedLevel(true);
}

}  // namespace curbside
