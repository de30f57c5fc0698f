#pragma once
// Runs the tweens of one scene. Installed on first use as the scene's end-of-frame hook, so
// tweens apply once a frame after every Update, routine and LateUpdate and before the frame's
// destroys. A tween made during a frame first moves on the next frame; from then on its duration
// is counted in whole frame steps, so a 1 s tween made between frames lands on its end value in
// exactly the frame where 1 s has passed. The manager lives as long as its scene. End-of-frame
// hooks run in the order they were added: call Of(scene) at start-up, before adding a hook that
// reads poses (the renderer), so that hook sees this frame's tweened values. Main thread only.
#include "engine/tween/tween_core.h"

#include <memory>
#include <vector>

namespace engine {

class Clock;
class GameObject;
class Scene;
class TweenHandle;

class TweenManager {
 public:
  explicit TweenManager(const Clock& clock) : _clock(clock) {}
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The scene's manager, installed (and hooked into its frame) on first use.
  static TweenManager& Of(Scene& scene);
  // The scene's manager if one was installed, else nullptr.
  static TweenManager* Find(Scene& scene);

  // Advances every playing tween by this frame's delta (game or unscaled), then drops the ones
  // that finished or were killed. Called by the scene's hook; tests may call it to step by hand.
  void Tick();

  // Takes a new tween; it first moves on the frame after this one.
  void Add(const std::shared_ptr<detail::TweenCore>& tween);
  // Kills every tween (and sequence holding a step) that moves or is linked to `object`.
  int KillTarget(const GameObject& object, bool complete = false);
  int KillAll(bool complete = false);
  bool IsTweening(const GameObject& object) const;
  // Tweens that are running or waiting (steps of a sequence count with their sequence).
  int ActiveCount() const;

  const Clock& GetClock() const { return _clock; }

 private:
  const Clock& _clock;
  std::vector<std::shared_ptr<detail::TweenCore>> _tweens;
  bool _ticking = false;
};

}  // namespace engine
