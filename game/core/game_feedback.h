#pragma once
// What gameplay asks of the player's senses beyond the picture: named sound effects, a vibration
// of the phone and the first-person traffic-warning screen. The audio and popup subsystems answer
// by registering a GameFeedback of their own in the world; until one is registered, FeedbackOf
// answers with one that does nothing. Main thread only.
//
// Effect names used by the game: "car_crash" (the car hits a car or a train), "trainHorn" (a
// train sets off), "bike_horn" (an enemy car leaves a "Notification" volume), "bike_accelerate"
// (the car sets off), "SoundTireSqueal" (drift marks start; stopped when they end), "bike_stop"
// (a slow-down zone), "Pickup_snd" (a stop point), "check_point_customer_close" (a guest reaches
// the car), "check_point" (a checkpoint's effect ends), "Cash Register" (a delivery reward, the
// bonus total).
#include <string_view>

namespace engine {
class World;
}

namespace curbside {

class GameFeedback {
 public:
  virtual ~GameFeedback() = default;
  // A clip name or the name of a named effect ("SoundTireSqueal" picks one of two squeals).
  virtual void PlaySound(std::string_view name) { (void)name; }
  // Stops the plays of one effect only (the squeal when the drift marks end).
  virtual void StopSound(std::string_view name) { (void)name; }
  // The player's engine loop: started at the first touch, then following the speed every frame.
  virtual void StartEngineSound() {}
  virtual void UpdateEngineSound(float speed) { (void)speed; }
  // One short vibration; callers check the player's "Vibration" setting first.
  virtual void Vibrate() {}
  virtual void ShowWarning(bool shown) { (void)shown; }
};

// The world's registered GameFeedback, or a silent one.
GameFeedback& FeedbackOf(engine::World& world);
// The player's "Vibration" setting (default on) in the world's save store.
bool VibrationOn(engine::World& world);

}  // namespace curbside
