#pragma once
// The win screen, and its bonus-level variant: the title, the cash the level paid counting up, the
// triple-cash offer, the free-car bar (normal levels only) and the next button. It shows what the
// level's rules paid (LevelRules::LastWin()) and hands the player's taps to them: it pays nothing
// itself, so a win pays the same whether or not this screen is ever shown. Added to the game
// screen's object by UIManager. Main thread only.
#include "engine/scene/component.h"
#include "engine/tween/sequence.h"

namespace curbside {

class LevelEndLayer;
class LevelRules;

class WinScreen : public engine::Component {
 public:
  // Wires the next and triple-cash buttons.
  void Setup(LevelEndLayer& layer);
  // The level was won and paid. `bonus`: the bonus variant (its title, no free-car bar).
  void Show(bool bonus);
  // The triple-cash button: a rewarded ad; when it was watched to the end the rules triple the
  // level's cash and this screen counts up to the new total.
  void WatchedExtraRewardAds();
  // The next button: an interstitial, then the next level.
  void PlayNextLevel();
  // The triple-cash ad is out and has not answered yet.
  bool IsAdPending() const { return _adPending; }

  // The free-car bar's percentage for `progress` wins of `max`, rounded half to even.
  static int UnlockPercent(int progress, int max);

 private:
  LevelRules* Rules() const;
  void ShowUnlockBar(int progress, int max, bool restarted);

  LevelEndLayer* _layer = nullptr;
  bool _adPending = false;
  engine::Sequence _offerSequence;
};

}  // namespace curbside
