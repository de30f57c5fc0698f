#pragma once
// What gameplay asks of the player's senses beyond the picture: named sound effects, a vibration
// of the phone and the first-person traffic-warning screen. The audio and popup subsystems answer
// by registering a GameFeedback of their own in the world; until one is registered, FeedbackOf
// answers with one that does nothing. Main thread only.
//
// Effect names used by the game: "car_crash" (the car hits a car or a train), "trainHorn" (a
// train sets off), "bike_horn" (an enemy car leaves a "Notification" volume).
#include <string_view>

namespace engine {
class World;
}

namespace curbside {

class GameFeedback {
 public:
  virtual ~GameFeedback() = default;
  virtual void PlaySound(std::string_view name) { (void)name; }
  // One short vibration; callers check the player's "Vibration" setting first.
  virtual void Vibrate() {}
  virtual void ShowWarning(bool shown) { (void)shown; }
};

// The world's registered GameFeedback, or a silent one.
GameFeedback& FeedbackOf(engine::World& world);
// The player's "Vibration" setting (default on) in the world's save store.
bool VibrationOn(engine::World& world);

}  // namespace curbside
