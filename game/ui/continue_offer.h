#pragma once
// The continue offer after a crash: the round wheel with its countdown ring (the time is the
// level's continueTimer; a full ring declines, as the cancel button does) and the video icon. A tap
// on the wheel asks for the rewarded ad "ingame_continue"; when it was watched to the end the
// level's rules grant the continue and this screen gives way to play (Granted). A decline opens the
// lose screen. Added to the game screen's object by UIManager. Main thread only.
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace curbside {

class LevelEndLayer;

class ContinueOffer : public engine::Component {
 public:
  // Wires the wheel and the cancel button.
  void Setup(LevelEndLayer& layer);
  void Show();
  // The wheel: the rewarded ad, then the continue.
  void ContinuesLevel();
  // The cancel button (and a full ring): the lose screen, unless the offer is busy with its ad or
  // already closed.
  void CancelContinue();
  // The offer gives way to the lose screen: its countdown stops.
  void StopCountdown() { _ringTween.Kill(); }
  // The level's rules granted the continue: the offer closes and the in-game banner returns.
  void Granted();
  // The continue ad is out and has not answered yet.
  bool IsAdPending() const { return _adPending; }

 private:
  LevelEndLayer* _layer = nullptr;
  bool _adPending = false;
  engine::Tween _ringTween, _videoPulse;
};

}  // namespace curbside
