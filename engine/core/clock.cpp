#include "engine/core/clock.h"

namespace engine {

void Clock::Tick(double unscaledDelta) {
  if (unscaledDelta < 0) unscaledDelta = 0;
  _unscaledDelta = unscaledDelta;
  _unscaledTime += unscaledDelta;
  _deltaTime = unscaledDelta * _timeScale;
  _time += _deltaTime;
  _fixedAccumulator += _deltaTime;
  ++_frame;
}

bool Clock::ConsumeFixedStep() {
  // A small tolerance keeps 0.02 steps from drifting one step late through float rounding.
  if (_fixedAccumulator + 1e-9 < _fixedDelta) return false;
  _fixedAccumulator -= _fixedDelta;
  return true;
}

double Clock::RealtimeSinceStartup() const { return _realSource ? _realSource() : _unscaledTime; }

}  // namespace engine
