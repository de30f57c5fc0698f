#pragma once
// The lose screen, after a declined continue or a lost level: the title, the cash panel the offer
// left (after a decline) and the pulsing retry button, which asks for the interstitial
// "ingame_lose" and has the level's rules replay the level. Added to the game screen's object by
// UIManager. Main thread only.
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace curbside {

class LevelEndLayer;

class LoseScreen : public engine::Component {
 public:
  // Wires the retry button.
  void Setup(LevelEndLayer& layer);
  // `hasCashEarned`: the continue offer was declined and its cash panel stays, moved down.
  void Show(bool hasCashEarned);
  void RetryLevel();

 private:
  LevelEndLayer* _layer = nullptr;
  engine::Tween _retryPulse;
};

}  // namespace curbside
