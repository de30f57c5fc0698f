#pragma once
// The bot behind --autoplay: it presses through the world's input router as a finger does, so an
// ad or an SDK screen over its point takes its press as it would a player's. The careful bot holds to
// drive the way a careful player would: it lifts before sharp turns at speed, lifts while the car
// is halted at a station (so its next press is a fresh touch), waits for trains, pedestrians and
// enemy cars that would cross its road, and presses again when the car may go on. The reckless
// bot (--autoplay reckless) never waits for hazards, so it crashes now and then. Both take the
// continue a moment after it is offered (pressing the continue screen's button, or without one
// making the two calls that button makes) and press the win screen's next button.
#include "engine/core/handle.h"
#include "engine/scene/component.h"

#include <functional>
#include <vector>

namespace curbside {

class CarController;
class TrainSpawner;

class AutoPilot : public engine::Component {
 public:
  // Metres before a turn point at which a car faster than `turnSpeedShare` of its top speed lifts.
  float liftDistance = 14;
  float turnSpeedShare = 0.85f;
  // Seconds the bot looks at the win screen before pressing its next button.
  float nextLevelDelay = 2.0f;
  // Seconds the bot looks at the continue offer before taking it.
  float continueDelay = 1.0f;
  // Never waits for hazards.
  bool reckless = false;
  // Metres between the car and a hazard (on each ground axis) that count as meeting it.
  float hazardClearance = 4.0f;
  bool IsHolding() const { return _holding; }
  // The screen's buttons the bot presses, as a player taps them where they are drawn: true when
  // the tap landed on the button and it responded (a covered button is a press that fails). The
  // app wires them to the game screen. Without them the bot calls the level director's next level
  // itself.
  std::function<bool()> pressNext;
  std::function<bool()> pressContinue;
  // A notice over the start screen (the bonus level's): its play button.
  std::function<bool()> pressDismiss;
  // The careful bot's view: seconds until the car would meet a hazard if it went on (or, with
  // `stopping`, if it lifted now), infinity when it would not within the next few seconds; and
  // whether to lift for one.
  float FirstConflict(const CarController& car, bool stopping) const;
  bool HazardAhead(const CarController& car) const;

 protected:
  void Update() override;

 private:
  // The train spawners under one segment copy, in the order a search of the copy meets them.
  struct SegmentSpawners {
    engine::Handle<engine::GameObject> segment;
    std::vector<engine::Handle<TrainSpawner>> spawners;
  };
  // The spawners of each of the level's segment copies: looked up again only when the copies
  // change (a level is built), not in every frame, which would cost a walk of the whole level.
  const std::vector<SegmentSpawners>& SpawnersOf(const std::vector<engine::GameObject*>& segments) const;
  mutable std::vector<SegmentSpawners> _spawners;
  bool _holding = false;
  int _liftFrames = 0;
  double _endSince = -1;
  double _reviveSince = -1;
};

}  // namespace curbside
