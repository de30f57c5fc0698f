// The game screen's level end: the win and bonus-win screens that pay the level's cash, the
// triple-cash offer, the continue offer with its countdown ring, the lose screen, retry and next,
// and the extra-passenger offer that pops up during play.
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/widgets.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/level/level_controller.h"
#include "game/ui/game_ui.h"
#include "game/ui/ui_manager.h"

#include <cmath>
#include <optional>

namespace curbside {
namespace {
void SetActive(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
engine::GameObject* TitlePlate(engine::Text* title) {
  if (!title) return nullptr;
  auto* parent = title->transform().Parent();
  return parent ? &parent->gameObject() : nullptr;
}
void SetLocalXY(engine::GameObject* o, std::optional<float> x, std::optional<float> y) {
  if (!o) return;
  glm::vec3 p = o->transform().LocalPosition();
  o->transform().SetLocalPosition({x.value_or(p.x), y.value_or(p.y), p.z});
}
void SetInteractable(engine::GameObject* o, bool on) {
  if (!o) return;
  if (auto* b = o->GetComponent<engine::Button>()) b->interactable = on;
}
void SetAnimatorEnabled(engine::GameObject* o, bool on) {
  if (!o) return;
  if (auto* a = o->GetComponent<engine::UiAnimator>()) a->SetEnabled(on);
}
}  // namespace

int UIManager::UnlockPercent(int progress, int max) {
  if (max <= 0) return 0;
  // Rounded half to even (the default rounding mode).
  return static_cast<int>(std::nearbyint(static_cast<double>(progress) * 100.0 / static_cast<double>(max)));
}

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
  scaleObject.transform().SetLocalScale(glm::vec3(0));
  scaleObject.SetActive(true);
  auto t = engine::Tweens::Scale(scaleObject, 1.0f, duration).SetDelay(delay).SetEase(engine::Ease::OutBack);
  if (onCompleteAction) t.OnComplete(std::move(onCompleteAction));
}

void UIManager::UpdateGameOverCanvas(bool isShow) {
  if (gameOverCanvasCanvasGroup) {
    auto* canvas = gameOverCanvas;
    _overFade.Kill();
    _overFade = engine::UiTweens::Fade(*gameOverCanvasCanvasGroup, isShow ? 1.0f : 0.0f, 0.3f).OnComplete([canvas, isShow] {
      if (canvas) canvas->SetActive(isShow);
    });
  }
  if (isShow) SetActive(gameOverCanvas, true);
  SetInteractable(nextButton, isShow);
  SetInteractable(retryButton, isShow);
}

void UIManager::CommonOpening(const std::string& mrecPlacement) {
  if (checkpoint && tfPosUp) SetLocalXY(checkpoint, std::nullopt, tfPosUp->transform().LocalPosition().y);
  Ads().HideBanner();
  Ads().ShowMRec(mrecPlacement);
  SetActive(topMenu, false);
}

void UIManager::WinLevel() {
  LogLevelEvent(LevelEvent::Win);
  CommonOpening("level_win");
  PayOut("level_win", false);
}

void UIManager::WinLevelBonus() {
  CommonOpening("level_bonus");
  PayOut("level_bonus", true);
}

void UIManager::PayOut(const std::string& /*mrecPlacement*/, bool bonus) {
  _adPending = false;
  SetActive(cashEarnedPanel, false);
  if (continueWheel) continueWheel->gameObject().SetActive(false);
  SetActive(cancelContinueButton, false);
  SetActive(retryButton, false);
  SetActive(nextButton, false);
  UpdateGameOverCanvas(true);
  SetActive(bgTextComplete, true);
  SetActive(bgTextLose, false);
  Sound("music_win");

  auto* d = Data();
  // Places on the level-end layer are units around its centre; the layer's other parts are laid
  // out around them (tools/make_screens.py) above the MREC.
  if (auto* plate = TitlePlate(levelEndText)) {
    SetLocalXY(plate, std::nullopt, 195.0f);
    SetLocalXY(&levelEndText->gameObject(), -80.0f, std::nullopt);
    levelEndText->text = bonus ? "LEVEL BONUS" : "LEVEL " + std::to_string(d ? d->currentLevel : 0);
    levelEndText->color = {1, 1, 1, 1};
    OutBackScale(*plate, 0.5f, 0);
  }

  if (d) {
    d->money += totalReward;
    NotifyMoney();
  }

  if (cashEarnedPanel) {
    if (auto* rt = engine::RectOf(cashEarnedPanel)) rt->SetAnchoredPosition(bonus ? glm::vec2(0, 95) : glm::vec2(180, 95));
    OutBackScale(*cashEarnedPanel, 0.5f, 0.15f);
  }
  if (cashEarn) engine::UiTweens::Counter(*cashEarn, 0, totalReward, 1, "+{0}");

  if (earn2XButton) {
    SetInteractable(earn2XButton, true);
    OutBackScale(*earn2XButton, 0.5f, 0.3f);
  }
  if (cashOffer) {
    cashOffer->text = "+" + std::to_string(3 * totalReward);
    auto& o = cashOffer->gameObject();
    o.transform().SetLocalScale(glm::vec3(1));
    o.transform().SetLocalEulerAngles(glm::vec3(0));
    _offerSequence.Kill();
    _offerSequence = engine::Tweens::CreateSequence(gameObject().GetScene());
    _offerSequence.Append(engine::Tweens::Scale(o, 1.5f, 0.2f).SetDelay(0.8))
        .Append(engine::Tweens::LocalRotate(o, {0, 0, 7}, 0.3f))
        .Append(engine::Tweens::LocalRotate(o, {0, 0, 0}, 0.3f))
        .Append(engine::Tweens::Scale(o, 1.0f, 0.2f).SetDelay(0.5).SetEase(engine::Ease::InBack));
  }

  if (bonus) {
    SetActive(videoCarUnlockPanel, false);
  } else if (d) {
    if (d->unlockCarProgressMax <= 0) {
      engine::Log::Error("UIManager:WinLevel: unlockCarProgressMax {}; a new target is drawn", d->unlockCarProgressMax);
      d->unlockCarProgressMax = _validNumber[static_cast<size_t>(GetWorld().GetRandom().Range(0, static_cast<int>(_validNumber.size())))];
    }
    if (d->unlockCarProgress > d->unlockCarProgressMax) {
      engine::Log::Error("UIManager:WinLevel: unlock progress {} is past its target {}; the bar starts again",
                         d->unlockCarProgress, d->unlockCarProgressMax);
      d->unlockCarProgress = d->unlockCarProgressMax;
    }
    if (d->unlockCarProgress == d->unlockCarProgressMax) {
      if (percentageCarUnlock) percentageCarUnlock->text = "0%";
      if (progressCarUnlock) progressCarUnlock->fillAmount = 0;
      d->unlockCarProgress = 0;
      d->unlockCarProgressMax = _validNumber[static_cast<size_t>(GetWorld().GetRandom().Range(0, static_cast<int>(_validNumber.size())))];
    }
    d->unlockCarProgress += 1;
    int p = UnlockPercent(d->unlockCarProgress, d->unlockCarProgressMax);
    if (percentageCarUnlock) engine::UiTweens::Counter(*percentageCarUnlock, 0, p, 2, "{0}%");
    if (videoCarUnlockPanel) {
      videoCarUnlockPanel->SetActive(true);
      OutBackScale(*videoCarUnlockPanel, 0.5f, 0.4f);
    }
    bool full = d->unlockCarProgress == d->unlockCarProgressMax;
    float target = static_cast<float>(d->unlockCarProgress) / static_cast<float>(d->unlockCarProgressMax);
    if (progressCarUnlock) {
      auto self = HandleAs<UIManager>();
      engine::UiTweens::Fill(*progressCarUnlock, target, 1)
          .SetDelay(0.75)
          .SetEase(engine::Ease::OutQuad)
          .OnComplete([self, full] {
            if (!self || !full) return;
            auto* unlock = GameUI::Of(self->GetWorld()).Get<UIUnlockCar>();
            if (!unlock) return;
            unlock->GetUnlockCar();
            self->Invoke(
                [self] {
                  if (!self) return;
                  if (auto* u = GameUI::Of(self->GetWorld()).Get<UIUnlockCar>()) u->Show();
                },
                0.5);
          });
    }
  }

  if (nextButton) {
    auto* next = nextButton;
    SetAnimatorEnabled(next, false);
    Invoke(
        [this, next] {
          OutBackScale(*next, 0.5f, 0.5f, [next] { SetAnimatorEnabled(next, true); });
        },
        3.0);
  }
  Save();
}

void UIManager::WatchedExtraRewardAds() {
  if (_adPending) {
    engine::Log::Info("UIManager: the triple-cash ad is still out; the tap is ignored");
    return;
  }
  if (earn2XButton && earn2XButton->GetComponent<engine::Button>() &&
      !earn2XButton->GetComponent<engine::Button>()->interactable)
    return;
  Sound("ui_click");
  _adPending = true;
  // Until the ad answers, neither the offer nor next takes a tap: a next now would clear the total
  // the answer is about to triple.
  SetInteractable(earn2XButton, false);
  SetInteractable(nextButton, false);
  auto self = HandleAs<UIManager>();
  Ads().ShowRewarded(
      "ingame_accept_passenger",
      [self](AdShowStatus status, bool isEarned) {
        if (!self) return;
        UIManager& ui = *self;
        ui._adPending = false;
        SetInteractable(ui.nextButton, true);
        if (status != AdShowStatus::ShowOk || !isEarned) {
          SetInteractable(ui.earn2XButton, true);
          ui.ShowNotiRewardAd(status);
          return;
        }
        int old = ui.totalReward;
        ui.totalReward = 3 * old;
        if (ui.cashEarn) engine::UiTweens::Counter(*ui.cashEarn, old, 3 * old, 1, "+{0}");
        if (ui.earn2XButton) {
          SetInteractable(ui.earn2XButton, false);
          engine::Tweens::Scale(*ui.earn2XButton, 0.0f, 0.25f).SetEase(engine::Ease::InBack);
        }
        if (auto* d = ui.Data()) {
          d->money += (3 * old) / 3 * 2;
          ui.NotifyMoney();
        }
        // What the player watched an ad for is saved now, not at the next level.
        ui.Save();
      },
      true);
}

void UIManager::FailedLevel(bool hasCashEarned) {
  _ringTween.Kill();
  LogLevelEvent(LevelEvent::Lose);
  CommonOpening("level_failed");
  if (continueWheel) continueWheel->gameObject().SetActive(false);
  SetActive(cancelContinueButton, false);
  SetActive(earn2XButton, false);
  SetActive(videoCarUnlockPanel, false);
  SetActive(nextButton, false);
  Sound("music_lose");
  SetActive(bgTextComplete, false);
  SetActive(bgTextLose, true);
  if (cashEarnedPanel) {
    if (hasCashEarned) {
      if (auto* rt = engine::RectOf(cashEarnedPanel)) rt->SetLocalPosition2D({0, 70});
    }
    else cashEarnedPanel->SetActive(false);
  }
  UpdateGameOverCanvas(true);
  auto* d = Data();
  if (auto* plate = TitlePlate(levelEndText)) {
    SetLocalXY(plate, std::nullopt, 180.0f);
    levelEndText->text = "LEVEL " + std::to_string(d ? d->currentLevel : 0);
    SetLocalXY(&levelEndText->gameObject(), 0.0f, std::nullopt);
    OutBackScale(*plate, 0.5f, 0);
  }
  if (retryButton) {
    auto* retry = retryButton;
    SetAnimatorEnabled(retry, false);
    _retryPulse.Kill();
    auto self = HandleAs<UIManager>();
    OutBackScale(*retry, 0.5f, 0.15f, [self, retry] {
      if (!self) return;
      self->_retryPulse = engine::Tweens::Scale(*retry, 1.1f, 1).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
    });
  }
}

void UIManager::ContinueLevel() {
  _adPending = false;
  CommonOpening("level_continue");
  SetActive(TitlePlate(levelEndText), false);
  SetActive(cashEarnedPanel, false);
  SetActive(earn2XButton, false);
  SetActive(videoCarUnlockPanel, false);
  SetActive(nextButton, false);
  SetActive(retryButton, false);
  UpdateGameOverCanvas(true);
  if (cashEarn) cashEarn->text = "+0";
  if (cashEarnedPanel) {
    if (auto* rt = engine::RectOf(cashEarnedPanel)) rt->SetLocalPosition2D({0, 195});
    OutBackScale(*cashEarnedPanel, 0.5f, 0);
  }
  // The last offer's ring is stopped, not finished: finishing it would run its completion, which
  // declines this new offer at once.
  _ringTween.Kill();
  if (continueWheelProgess) continueWheelProgess->fillAmount = 0;
  if (continueWheel) {
    continueWheel->interactable = true;
    auto self = HandleAs<UIManager>();
    float seconds = Level() ? Level()->continueTimer : 5.0f;
    OutBackScale(continueWheel->gameObject(), 0.5f, 0.3f, [self, seconds] {
      if (!self || !self->continueWheelProgess) return;
      // A full ring declines the offer, as the cancel button does.
      self->_ringTween = engine::UiTweens::Fill(*self->continueWheelProgess, 1, seconds)
                             .SetEase(engine::Ease::Linear)
                             .OnComplete([self] {
                               if (self) self->CancelContinue();
                             });
    });
  }
  if (videoIcon) {
    _videoPulse.Kill();
    videoIcon->transform().SetLocalScale(glm::vec3(1));
    _videoPulse = engine::Tweens::Scale(*videoIcon, 1.1f, 1).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
  }
  Sound("ReviveCountdown");
  if (cancelContinueButton) {
    cancelContinueButton->SetActive(true);
    if (auto* g = engine::CanvasGroupOf(cancelContinueButton)) {
      g->alpha = 0;
      engine::UiTweens::Fade(*g, 1, 1).SetDelay(1.25);
    }
  }
}

void UIManager::ContinuesLevel() {
  if (!continueWheel || !continueWheel->interactable || _adPending) return;
  continueWheel->interactable = false;
  _adPending = true;
  // The countdown waits while the ad is up.
  _ringTween.Pause();
  auto self = HandleAs<UIManager>();
  Ads().ShowRewarded(
      "ingame_continue",
      [self](AdShowStatus status, bool isEarned) {
        if (!self) return;
        UIManager& ui = *self;
        ui._adPending = false;
        if (status != AdShowStatus::ShowOk || !isEarned) {
          ui.continueWheel->interactable = true;
          ui._ringTween.Play();
          ui.ShowNotiRewardAd(status);
          return;
        }
        ui._ringTween.Kill();
        ui.Ads().HideMRec();
        ui.Ads().ShowBanner("ingame");
        SetActive(ui.topMenu, true);
        ui._isContinueSuccess = true;
        ui.LogLevelEvent(LevelEvent::Continue);
        ui.Sound("ui_click");
        if (auto* lc = ui.Level()) lc->ContinuesGame();
        ui.UpdateGameOverCanvas(false);
        if (auto* gm = ui.Manager()) gm->ChangeState(GameStates::Run);
        ui.continueWheel->interactable = true;
        // The screen is fading out: its offer must not take a tap meanwhile (a cancel now would
        // open the lose screen during play). The next offer turns them on again.
        ui.continueWheel->gameObject().SetActive(false);
        SetActive(ui.cancelContinueButton, false);
      },
      true);
}

void UIManager::CancelContinue() {
  if (!continueWheel || !continueWheel->interactable || !continueWheel->gameObject().ActiveInHierarchy() || _adPending)
    return;
  _ringTween.Kill();
  FailedLevel(true);
}

void UIManager::RetryLevel() {
  SetInteractable(retryButton, false);
  Sound("ui_click");
  Ads().ShowInterstitial("ingame_lose");
  _retryPulse.Kill();
  if (auto* lc = Level()) lc->Restart();
  Init();
}

void UIManager::PlayNextLevel() {
  if (_adPending) {
    engine::Log::Info("UIManager: the triple-cash ad is still out; next waits for it");
    return;
  }
  SetInteractable(nextButton, false);
  Sound("ui_click");
  Ads().ShowInterstitial("ingame_win");
  NextLevel();
}

void UIManager::NextLevel() {
  if (auto* lc = Level()) lc->NextLevel();
  Init();
}

void UIManager::GetExtraPassenger() {
  if (!extraPassenger) return;
  _adPending = false;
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
  if (_adPending) return;
  Sound("ui_click");
  CloseExtraPassenger(false);
}

void UIManager::AcceptExtraPassenger() {
  if (_adPending) return;
  Sound("ui_click");
  _adPending = true;
  SetInteractable(acceptExtraPassenger, false);
  SetInteractable(denyExtraPassenger, false);
  auto self = HandleAs<UIManager>();
  Ads().ShowRewarded(
      "ingame_accept_passenger",
      [self](AdShowStatus status, bool isEarned) {
        if (!self) return;
        self->_adPending = false;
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
