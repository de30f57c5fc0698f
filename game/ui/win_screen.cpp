/*
 * Presents a win that the level's rules have already paid, and passes the player's choice on.
 * Setup must supply the layer first; until then the public actions return at once. Show reads the
 * payout and starts the timed entrances, with the free-car bar leading to the unlock popup when it
 * fills. The triple-cash ad and the next button share _adPending, so the level cannot be left
 * while the ad's answer is due.
 */
#include "game/ui/win_screen.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/widgets.h"
#include "game/core/game_manager.h"
#include "game/level/level_controller.h"
#include "game/level/level_rules.h"
#include "game/ui/game_ads.h"
#include "game/ui/game_ui.h"
#include "game/ui/level_end_layer.h"
#include "game/ui/ui_manager.h"

#include <cmath>

namespace curbside {

using L = LevelEndLayer;

// Halves go to the even neighbour: 1 of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and gives 38.
// A max of 0 or less gives 0 instead of dividing.
int WinScreen::UnlockPercent(int progress, int max) {
  if (max <= 0) return 0;
  // Rounded half to even (the default rounding mode).
  return static_cast<int>(std::nearbyint(static_cast<double>(progress) * 100.0 / static_cast<double>(max)));
}

LevelRules* WinScreen::Rules() const { return GetWorld().Get<LevelRules>(); }

void WinScreen::Setup(LevelEndLayer& layer) {
  // Kept as a plain pointer and not owned, so the layer must live as long as this screen uses it.
  _layer = &layer;
}

void WinScreen::Show(bool bonus) {
  if (!_layer) return;
  auto& ui = _layer->Ui();
  // A bonus win is no level of the count the analytics keep.
  if (!bonus) ui.LogLevelEvent(UIManager::LevelEvent::Win);
  _layer->CommonOpening(bonus ? "level_bonus" : "level_win");
  _adPending = false;
  WinPayout won;
  // Without rules the payout keeps its default values and the screen still opens.
  if (auto* rules = Rules()) won = rules->LastWin();
  L::SetActive(ui.cashEarnedPanel, false);
  if (ui.continueWheel) ui.continueWheel->gameObject().SetActive(false);
  L::SetActive(ui.cancelContinueButton, false);
  L::SetActive(ui.retryButton, false);
  L::SetActive(ui.nextButton, false);
  _layer->UpdateGameOverCanvas(true);
  L::SetActive(ui.bgTextComplete, true);
  L::SetActive(ui.bgTextLose, false);
  _layer->Sound("music_win");

  auto* gm = GetWorld().Get<GameManager>();
  int level = gm ? gm->GetPlayerData().currentLevel : 0;
  // Places on the level-end layer are units around its centre; the layer's other parts are laid
  // out around them (tools/make_screens.py) above the MREC.
  if (auto* plate = _layer->TitlePlate()) {
    L::SetLocalY(plate, 195.0f);
    L::SetLocalX(&ui.levelEndText->gameObject(), -80.0f);
    ui.levelEndText->text = bonus ? "LEVEL BONUS" : "LEVEL " + std::to_string(level);
    ui.levelEndText->color = {1, 1, 1, 1};
    L::OutBackScale(*plate, 0.5f, 0);
  }

  if (ui.cashEarnedPanel) {
    // A normal win sets the cash panel 180 units to the right; a bonus win centres it.
    if (auto* rt = engine::RectOf(ui.cashEarnedPanel)) rt->SetAnchoredPosition(bonus ? glm::vec2(0, 95) : glm::vec2(180, 95));
    L::OutBackScale(*ui.cashEarnedPanel, 0.5f, 0.15f);
  }
  if (ui.cashEarn) engine::UiTweens::Counter(*ui.cashEarn, 0, won.paid, 1, "+{0}");

  if (ui.earn2XButton) {
    L::SetInteractable(ui.earn2XButton, true);
    L::OutBackScale(*ui.earn2XButton, 0.5f, 0.3f);
  }
  if (ui.cashOffer) {
    // The total after tripling, not the extra: a payout of 150 shows "+450".
    ui.cashOffer->text = "+" + std::to_string(3 * won.paid);
    auto& o = ui.cashOffer->gameObject();
    // An earlier sequence may have been cut off midway, so size and tilt are put back before a new
    // one is built.
    o.transform().SetLocalScale(glm::vec3(1));
    o.transform().SetLocalEulerAngles(glm::vec3(0));
    _offerSequence.Kill();
    _offerSequence = engine::Tweens::CreateSequence(gameObject().GetScene());
    // One pulse to draw the eye: the text grows to 1.5, tilts 7 degrees and back, then shrinks to
    // its normal size.
    _offerSequence.Append(engine::Tweens::Scale(o, 1.5f, 0.2f).SetDelay(0.8))
        .Append(engine::Tweens::LocalRotate(o, {0, 0, 7}, 0.3f))
        .Append(engine::Tweens::LocalRotate(o, {0, 0, 0}, 0.3f))
        .Append(engine::Tweens::Scale(o, 1.0f, 0.2f).SetDelay(0.5).SetEase(engine::Ease::InBack));
  }

  if (bonus) L::SetActive(ui.videoCarUnlockPanel, false);
  else ShowUnlockBar(won.unlockCarProgress, won.unlockCarProgressMax, won.barRestarted);

  if (auto* next = ui.nextButton) {
    // The animator is off until the button's own pop has finished, so the two do not run together.
    L::SetAnimatorEnabled(next, false);
    // Next appears only after 3 s, which leaves the cash offer on screen alone first.
    Invoke([next] { L::OutBackScale(*next, 0.5f, 0.5f, [next] { L::SetAnimatorEnabled(next, true); }); }, 3.0);
  }
}

void WinScreen::ShowUnlockBar(int progress, int max, bool restarted) {
  auto& ui = _layer->Ui();
  // The last win filled the bar and a new round began. Without this reset the fill would run from
  // where it last stood, backwards from full.
  if (restarted) {
    if (ui.percentageCarUnlock) ui.percentageCarUnlock->text = "0%";
    if (ui.progressCarUnlock) ui.progressCarUnlock->fillAmount = 0;
  }
  if (max <= 0) return;  // no win was counted (no player record)
  int p = UnlockPercent(progress, max);
  if (ui.percentageCarUnlock) engine::UiTweens::Counter(*ui.percentageCarUnlock, 0, p, 2, "{0}%");
  if (ui.videoCarUnlockPanel) {
    ui.videoCarUnlockPanel->SetActive(true);
    L::OutBackScale(*ui.videoCarUnlockPanel, 0.5f, 0.4f);
  }
  if (!ui.progressCarUnlock) return;
  // Compared as whole numbers, since a rounded percentage can read 100 too early: 299 of 300 also
  // shows 100%.
  bool full = progress == max;
  auto self = HandleAs<WinScreen>();
  engine::UiTweens::Fill(*ui.progressCarUnlock, static_cast<float>(progress) / static_cast<float>(max), 1)
      .SetDelay(0.75)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([self, full] {
        // Only a filled bar goes on to draw a car, and only once the fill has been seen to finish.
        if (!self || !full) return;
        auto* unlock = GameUI::Of(self->GetWorld()).Get<UIUnlockCar>();
        // With every free car owned there is nothing to offer, and no popup.
        if (!unlock || !unlock->GetUnlockCar()) return;
        // The car is already drawn; the popup follows half a second later. Screen and popup are
        // both looked up again because either may have gone in the meantime.
        self->Invoke(
            [self] {
              if (!self) return;
              if (auto* u = GameUI::Of(self->GetWorld()).Get<UIUnlockCar>()) u->Show();
            },
            0.5);
      });
}

void WinScreen::WatchedExtraRewardAds() {
  if (!_layer) return;
  auto& ui = _layer->Ui();
  if (_adPending) {
    engine::Log::Info("WinScreen: the triple-cash ad is still out; the tap is ignored");
    return;
  }
  // Covers calls that do not come from a tap, such as one made after the offer was taken. A button
  // object without a Button component does not block the call.
  if (ui.earn2XButton && ui.earn2XButton->GetComponent<engine::Button>() &&
      !ui.earn2XButton->GetComponent<engine::Button>()->interactable)
    return;
  _layer->Sound("ui_click");
  // Set before the ad is requested, so that an answer arriving during the call itself still clears
  // it last.
  _adPending = true;
  // Until the ad answers, neither the offer nor next takes a tap: a next now would clear the total
  // the answer is about to triple.
  L::SetInteractable(ui.earn2XButton, false);
  L::SetInteractable(ui.nextButton, false);
  auto self = HandleAs<WinScreen>();
  _layer->Ads().ShowRewarded(
      "ingame_accept_passenger",
      [self](AdShowStatus status, bool isEarned) {
        // The answer can come after this screen is gone, so it goes through the handle.
        if (!self) return;
        WinScreen& screen = *self;
        UIManager& ui = screen._layer->Ui();
        screen._adPending = false;
        L::SetInteractable(ui.nextButton, true);
        // Both are needed: the ad was shown and the reward was earned. Otherwise the offer opens
        // again for another try and the player gets a notice.
        if (status != AdShowStatus::ShowOk || !isEarned) {
          L::SetInteractable(ui.earn2XButton, true);
          ui.ShowNotiRewardAd(status);
          return;
        }
        auto* rules = screen.Rules();
        // Read before TripleCash changes the total, as the counter needs the old value to start
        // from.
        int old = rules ? rules->TotalReward() : 0;
        // If the rules do not triple the cash, the offer stays disabled but next already works.
        if (!rules || !rules->TripleCash()) return;
        if (ui.cashEarn) engine::UiTweens::Counter(*ui.cashEarn, old, rules->TotalReward(), 1, "+{0}");
        if (ui.earn2XButton) {
          // The offer is good for one use, so it stays disabled while it shrinks away.
          L::SetInteractable(ui.earn2XButton, false);
          engine::Tweens::Scale(*ui.earn2XButton, 0.0f, 0.25f).SetEase(engine::Ease::InBack);
        }
      },
      true);
}

void WinScreen::PlayNextLevel() {
  if (!_layer) return;
  // The button is disabled during the ad as well; this check also stops calls made directly to the
  // method.
  if (_adPending) {
    engine::Log::Info("WinScreen: the triple-cash ad is still out; next waits for it");
    return;
  }
  // Disabled before anything else happens, so a second tap cannot ask for another level.
  L::SetInteractable(_layer->Ui().nextButton, false);
  _layer->Sound("ui_click");
  _layer->Ads().ShowInterstitial("ingame_win");
  _layer->Ui().NextLevel();
}

}  // namespace curbside
