#pragma once
// The bot behind --autoplay: it fills the same touch input a finger does, holding to drive the way
// a careful player would: it lifts before sharp turns at speed, lifts while the car is halted at a
// station (so its next press is a fresh touch), and presses again when the car may go on.
#include "engine/scene/component.h"

#include <functional>

namespace curbside {

class CarController;

class AutoPilot : public engine::Component {
 public:
  // Metres before a turn point at which a car faster than `turnSpeedShare` of its top speed lifts.
  float liftDistance = 14;
  float turnSpeedShare = 0.85f;
  // Seconds the bot looks at the win screen before pressing its next button.
  float nextLevelDelay = 2.0f;
  bool IsHolding() const { return _holding; }
  // The screen's buttons the bot presses, as a player taps them: true when the tap landed on a
  // button that responded. The app wires them to the game screen. Without them the bot calls the
  // level director's next level itself.
  std::function<bool()> pressNext;
  std::function<bool()> pressContinue;
  // A notice over the start screen (the bonus level's): its play button.
  std::function<bool()> pressDismiss;

 protected:
  void Update() override;

 private:
  bool _holding = false;
  int _liftFrames = 0;
  double _endSince = -1;
  double _reviveSince = -1;
};

}  // namespace curbside
