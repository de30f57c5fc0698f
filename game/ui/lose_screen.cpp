/*
 * Turns the shared level-end layer into the lose screen and restarts the level from it. Show
 * clears away what the win and continue screens may have left on, sets the title, then pops in the
 * plate and the retry button. RetryLevel ends the button's pulse and hands over to LevelRules.
 * Both do nothing until Setup has given them the layer.
 */
#include "game/ui/lose_screen.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/widgets.h"
#include "game/core/game_manager.h"
#include "game/level/level_rules.h"
#include "game/ui/game_ads.h"
#include "game/ui/level_end_layer.h"
#include "game/ui/ui_manager.h"

namespace curbside {

using L = LevelEndLayer;

void LoseScreen::Setup(LevelEndLayer& layer) {
  _layer = &layer;
}

void LoseScreen::Show(bool hasCashEarned) {
  if (!_layer) return;
  auto& ui = _layer->Ui();
  ui.LogLevelEvent(UIManager::LevelEvent::Lose);
  _layer->CommonOpening("level_failed");
  if (ui.continueWheel) ui.continueWheel->gameObject().SetActive(false);
  L::SetActive(ui.cancelContinueButton, false);
  L::SetActive(ui.earn2XButton, false);
  L::SetActive(ui.videoCarUnlockPanel, false);
  L::SetActive(ui.nextButton, false);
  _layer->Sound("music_lose");
  L::SetActive(ui.bgTextComplete, false);
  L::SetActive(ui.bgTextLose, true);
  if (ui.cashEarnedPanel) {
    // A kept panel is only moved to (0, 70), not switched on, so it shows only if the continue
    // offer left it active.
    if (!hasCashEarned) ui.cashEarnedPanel->SetActive(false);
    else if (auto* rt = engine::RectOf(ui.cashEarnedPanel)) rt->SetLocalPosition2D({0, 70});
  }
  _layer->UpdateGameOverCanvas(true);
  auto* gm = GetWorld().Get<GameManager>();
  if (auto* plate = _layer->TitlePlate()) {
    L::SetLocalY(plate, 180.0f);
    // The text needs no null check, since TitlePlate returns a plate only when the text exists.
    // Without a GameManager the title reads "LEVEL 0".
    ui.levelEndText->text = "LEVEL " + std::to_string(gm ? gm->GetPlayerData().currentLevel : 0);
    L::SetLocalX(&ui.levelEndText->gameObject(), 0.0f);
    L::OutBackScale(*plate, 0.5f, 0);
  }
  if (auto* retry = ui.retryButton) {
    // The button's animator is switched off before the tweens take over its scale.
    L::SetAnimatorEnabled(retry, false);
    _retryPulse.Kill();
    auto self = HandleAs<LoseScreen>();
    // The pulse starts only once the pop-in has ended, at 0.65 s, since both drive the same scale.
    // It then swings between 1 and 1.1, one second each way, without end, until _retryPulse is
    // killed. The handle covers a screen that is gone by then.
    L::OutBackScale(*retry, 0.5f, 0.15f, [self, retry] {
      if (!self) return;
      self->_retryPulse = engine::Tweens::Scale(*retry, 1.1f, 1).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
    });
  }
}

void LoseScreen::RetryLevel() {
  if (!_layer) return;
  // Switched off first, so a second tap cannot ask for another interstitial and another restart;
  // the next UpdateGameOverCanvas(true) switches it on again.
  L::SetInteractable(_layer->Ui().retryButton, false);
  _layer->Sound("ui_click");
  _layer->Ads().ShowInterstitial("ingame_lose");
  _retryPulse.Kill();
  if (auto* rules = GetWorld().Get<LevelRules>()) rules->Restart();
}

}  // namespace curbside
