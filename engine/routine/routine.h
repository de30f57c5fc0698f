#pragma once
// Timed routines: C++20 coroutines that wait frames, seconds of game time, seconds of real time or
// a condition, and may await other routines. A routine belongs to an owner (usually a component)
// and ends when the owner is destroyed or its object deactivated. An exception thrown inside a
// routine ends that routine only; it is logged with its message and the game goes on.
// Main thread only.
//
//   engine::Routine Blink(Lamp& lamp) {
//     for (;;) { lamp.Toggle(); co_await engine::WaitSeconds{0.5}; }
//   }
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Clock;
class RoutineScheduler;

struct WaitFrames {
  int frames = 1;
};
// Seconds of game time (affected by the time scale).
struct WaitSeconds {
  double seconds = 0;
};
// Seconds of real time since start-up (ignores the time scale).
struct WaitRealSeconds {
  double seconds = 0;
};
// Resumes on the first frame the condition holds (checked once per frame, not at the await).
struct WaitUntil {
  std::function<bool()> condition;
};

namespace detail {
struct RoutineState;
}

class Routine {
 public:
  struct promise_type {
    detail::RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(WaitFrames w);
    std::suspend_always await_transform(WaitSeconds w);
    std::suspend_always await_transform(WaitRealSeconds w);
    std::suspend_always await_transform(WaitUntil w);
    struct ChildAwaiter {
      std::coroutine_handle<promise_type> child;
      bool await_ready() noexcept { return !child || child.done(); }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
      void await_resume() noexcept {}
    };
    ChildAwaiter await_transform(Routine& child) { return {child._handle}; }
    ChildAwaiter await_transform(Routine&& child) { return {child._handle}; }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      _handle = o._handle;
      o._handle = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool Done() const { return !_handle || _handle.done(); }

 private:
  friend class RoutineScheduler;
  explicit Routine(std::coroutine_handle<promise_type> h) : _handle(h) {}
  void Destroy() {
    if (_handle) _handle.destroy();
    _handle = nullptr;
  }
  std::coroutine_handle<promise_type> _handle;
};

// Identifies a started routine for StopRoutine. 0 is "none".
using RoutineId = uint64_t;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : _clock(clock) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first wait (or to its end), then resumes it each frame in
  // Tick. `owner` is any stable key (a component pointer); StopOwner ends all of its routines.
  // `name` appears in the log line if the routine throws.
  RoutineId Start(Routine routine, const void* owner, std::string name = "routine");
  void Stop(RoutineId id);
  void StopOwner(const void* owner);
  void StopAll();
  bool IsRunning(RoutineId id) const;
  int CountFor(const void* owner) const;
  int Count() const;

  // Resumes every routine whose wait is over. Called once per frame after the updates.
  void Tick();

  // Calls `action` after `seconds` of game time (real time when `realTime`), as a routine of `owner`.
  RoutineId Delay(double seconds, std::function<void()> action, const void* owner, bool realTime = false);

  const Clock& GetClock() const { return _clock; }

 private:
  void Resume(detail::RoutineState& s);
  void Finish(detail::RoutineState& s);
  const Clock& _clock;
  std::vector<std::unique_ptr<detail::RoutineState>> _routines;
  RoutineId _nextId = 0;
  int _ticking = 0;
};

namespace detail {
enum class WaitKind { None, Frames, GameTime, RealTime, Condition };
struct RoutineState {
  RoutineId id = 0;
  const void* owner = nullptr;
  std::string name;
  RoutineScheduler* scheduler = nullptr;
  const Clock* clock = nullptr;
  Routine root;
  std::coroutine_handle<> current;  // innermost awaiting coroutine
  WaitKind wait = WaitKind::None;
  int64_t untilFrame = 0;
  double untilTime = 0;
  std::function<bool()> condition;
  std::exception_ptr error;
  bool done = false;
  bool cancelled = false;
  bool running = false;
};
}  // namespace detail

}  // namespace engine
