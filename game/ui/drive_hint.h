#pragma once
// The drive hint during play. After a stop, a continue or a slow roll to a standstill the car takes
// only a fresh press (a finger held through the stop does nothing), so a player holding on would
// sit and wonder; the start screen's "HOLD TO DRIVE" comes back whenever the car stands waiting for
// that press and goes with it. The start screen shows and hides the hint itself; this covers the
// Run state. Added to the game screen's object by UIManager. Main thread only.
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace curbside {

class UIManager;

class DriveHint : public engine::Component {
 public:
  // Seconds of game time the car has waited before the hint comes: a press that follows the halt
  // at once never sees it flash, and the level start's own fade-out has run by then.
  static constexpr double kDelay = 0.25;

  void Setup(UIManager& ui) { _ui = &ui; }
  // The hint is up (or fading in) because the car waits for a press.
  bool Showing() const { return _shown; }

 protected:
  void Update() override;

 private:
  bool CarWaits() const;

  UIManager* _ui = nullptr;
  bool _shown = false;
  double _waited = 0;
  engine::Tween _fade;
};

}  // namespace curbside
