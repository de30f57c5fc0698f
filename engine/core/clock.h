#pragma once
// The one source of time for gameplay. Nothing in game/ or sdk/ reads the wall clock: a headless
// run or a test advances this clock by hand, so a whole level can be played in milliseconds.
#include <cstdint>
#include <functional>

namespace engine {

class Clock {
 public:
  // Physics runs in steps of this many seconds of game time.
  static constexpr double kDefaultFixedDelta = 0.02;

  // Advances one frame by `unscaledDelta` seconds of unscaled time; game time advances by
  // unscaledDelta * timeScale. Main thread only.
  void Tick(double unscaledDelta);

  // Number of fixed physics steps owed after the last Tick; each call to ConsumeFixedStep takes one.
  bool ConsumeFixedStep();

  // Seconds of game time since start (scaled, stops while timeScale is 0).
  double Time() const { return _time; }
  double DeltaTime() const { return _inFixed ? _fixedDelta : _deltaTime; }
  // Seconds of unscaled time since start: frame time that ignores the time scale.
  double UnscaledTime() const { return _unscaledTime; }
  double UnscaledDeltaTime() const { return _unscaledDelta; }
  // Seconds since start-up on the real-time source. By default that is the unscaled time the
  // loop has simulated, so headless runs stay deterministic; a window sets a wall-clock source.
  double RealtimeSinceStartup() const;
  void SetRealTimeSource(std::function<double()> source) { _realSource = std::move(source); }

  int64_t FrameCount() const { return _frame; }
  double TimeScale() const { return _timeScale; }
  void SetTimeScale(double scale) { _timeScale = scale < 0 ? 0 : scale; }
  double FixedDeltaTime() const { return _fixedDelta; }
  void SetFixedDeltaTime(double dt) { _fixedDelta = dt; }
  // Frames per second the loop aims for; the window loop sleeps to it, headless ignores it.
  int TargetFrameRate() const { return _targetFrameRate; }
  void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
  // Seconds of one frame at the target rate (1/60 when no target is set).
  double TargetFrameDelta() const { return _targetFrameRate > 0 ? 1.0 / _targetFrameRate : 1.0 / 60.0; }
  // True inside a fixed step: DeltaTime() then answers the fixed step, as gameplay expects.
  void SetInFixedStep(bool inside) { _inFixed = inside; }
  bool InFixedStep() const { return _inFixed; }

  // Never sleep the screen (-1) or the platform default (0). Read by the platform layer.
  int SleepTimeout() const { return _sleepTimeout; }
  void SetSleepTimeout(int t) { _sleepTimeout = t; }

 private:
  double _time = 0, _deltaTime = 0, _unscaledTime = 0, _unscaledDelta = 0;
  double _timeScale = 1, _fixedDelta = kDefaultFixedDelta, _fixedAccumulator = 0;
  int64_t _frame = 0;
  int _targetFrameRate = 60;
  int _sleepTimeout = 0;
  bool _inFixed = false;
  std::function<double()> _realSource;
};

}  // namespace engine
