#pragma once
// A clock and the scene it drives: what a test, the headless loop and the window loop each own
// one of. Step() is one frame.
#include "engine/core/clock.h"
#include "engine/scene/scene.h"

namespace engine {

class World {
 public:
  World() : _scene(_clock) {}
  Clock& GetClock() { return _clock; }
  Scene& GetScene() { return _scene; }
  // Advances the clock by `unscaledDelta` seconds and runs one frame of the scene.
  void Step(double unscaledDelta) {
    _clock.Tick(unscaledDelta);
    _scene.RunFrame();
  }
  // Runs `frames` frames of 1/60 s each.
  void StepFrames(int frames, double delta = 1.0 / 60.0) {
    for (int i = 0; i < frames; ++i) Step(delta);
  }
  // Frames of 1/60 s until `seconds` of unscaled time have passed.
  void StepSeconds(double seconds, double delta = 1.0 / 60.0) {
    double end = _clock.UnscaledTime() + seconds - 1e-9;
    while (_clock.UnscaledTime() < end) Step(delta);
  }

 private:
  Clock _clock;
  Scene _scene;
};

}  // namespace engine
