/*
 * Runs coroutines cooperatively, with one scheduler entry per started routine. Start resumes a
 * routine up to its first wait; each timed co_await records in the shared RoutineState what it
 * waits for and suspends, and Tick resumes the entries whose wait is over. An awaited child shares
 * its parent's entry, whose `current` names the coroutine to resume. Entries are erased only while
 * no Tick is under way and their coroutine is not running, which keeps Tick's indexes and live
 * coroutine frames valid.
 */
#include "engine/routine/routine.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"

#include <algorithm>

namespace engine {

using detail::RoutineState;
using detail::WaitKind;

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  // A child that failed does not resume its parent: control goes back to Resume, which logs the
  // error and ends the whole routine, so a parent cannot catch a child's exception.
  if (p.continuation && p.state && !p.state->error) {
    p.state->current = p.continuation;
    return p.continuation;  // back into the awaiting parent
  }
  if (p.state && !p.continuation) p.state->done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  if (state) state->error = std::current_exception();
  else throw;
}

std::suspend_always Routine::promise_type::await_transform(WaitFrames w) {
  state->wait = WaitKind::Frames;
  // Counts from the current frame and waits at least one: at frame 10, a wait of 3 ends at 13, and
  // a wait of 0 or -5 at 11.
  state->untilFrame = state->clock->FrameCount() + std::max(1, w.frames);
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
  state->wait = WaitKind::GameTime;
  // Measured from the moment of the await, so lateness adds up: a 0.5 s wait resumed at 0.52 makes
  // the next one end at 1.02.
  state->untilTime = state->clock->Time() + w.seconds;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
  state->wait = WaitKind::RealTime;
  state->untilTime = state->clock->RealtimeSinceStartup() + w.seconds;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  state->wait = WaitKind::Condition;
  state->condition = std::move(w.condition);
  return {};
}

std::coroutine_handle<> Routine::promise_type::ChildAwaiter::await_suspend(
    std::coroutine_handle<promise_type> parent) noexcept {
  auto& cp = child.promise();
  // Sharing the parent's state makes the child's own waits land in the entry that Tick checks.
  cp.state = parent.promise().state;
  cp.continuation = parent;
  cp.state->current = child;
  cp.state->wait = WaitKind::None;
  return child;  // start the child now, as a plain call would
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineId RoutineScheduler::Start(Routine routine, const void* owner, std::string name) {
  if (routine.Done()) return 0;
  auto s = std::make_unique<RoutineState>();
  s->id = ++_nextId;
  s->owner = owner;
  s->name = std::move(name);
  s->scheduler = this;
  s->clock = &_clock;
  s->root = std::move(routine);
  // Must be set before the first resume, since the awaits for timed waits dereference it.
  s->root._handle.promise().state = s.get();
  s->current = s->root._handle;
  auto* raw = s.get();
  _routines.push_back(std::move(s));
  Resume(*raw);
  RoutineId id = raw->id;
  // During a Tick a finished entry stays in place so that the indexes hold; Tick sweeps it at the
  // end.
  if (_ticking == 0) Finish(*raw);
  return id;
}

void RoutineScheduler::Resume(RoutineState& s) {
  // Cleared first, because the coroutine sets its next wait before resume() returns.
  s.wait = WaitKind::None;
  s.running = true;
  s.current.resume();
  s.running = false;
  if (s.error) {
    try {
      std::rethrow_exception(s.error);
    } catch (const std::exception& e) {
      Log::Error("Routine {}: {}", s.name, e.what());
    } catch (...) {
      Log::Error("Routine {}: unknown exception", s.name);
    }
    s.done = true;
  }
}

void RoutineScheduler::Finish(RoutineState& s) {
  if (!(s.done || s.cancelled)) return;
  auto it = std::find_if(_routines.begin(), _routines.end(), [&](auto& p) { return p.get() == &s; });
  if (it != _routines.end()) _routines.erase(it);
}

void RoutineScheduler::Stop(RoutineId id) {
  for (auto& s : _routines)
    if (s->id == id) s->cancelled = true;
  // A running coroutine must not have its frame destroyed under it, so it is only marked here;
  // Finish or Tick's sweep removes it once it has suspended.
  if (_ticking == 0)
    std::erase_if(_routines, [](auto& s) { return s->cancelled && !s->running; });
}

void RoutineScheduler::StopOwner(const void* owner) {
  for (auto& s : _routines)
    if (s->owner == owner) s->cancelled = true;
  if (_ticking == 0)
    std::erase_if(_routines, [](auto& s) { return s->cancelled && !s->running; });
}

void RoutineScheduler::StopAll() {
  for (auto& s : _routines) s->cancelled = true;
  if (_ticking == 0)
    std::erase_if(_routines, [](auto& s) { return !s->running; });
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  for (auto& s : _routines)
    if (s->id == id) return !s->done && !s->cancelled;
  return false;
}

int RoutineScheduler::CountFor(const void* owner) const {
  int n = 0;
  for (auto& s : _routines) n += s->owner == owner && !s->done && !s->cancelled;
  return n;
}

int RoutineScheduler::Count() const {
  int n = 0;
  for (auto& s : _routines) n += !s->done && !s->cancelled;
  return n;
}

void RoutineScheduler::Tick() {
  ++_ticking;
  // Routines started during this pass are already at their first wait; they wait for the next frame.
  size_t count = _routines.size();
  for (size_t i = 0; i < count && i < _routines.size(); ++i) {
    RoutineState& s = *_routines[i];
    if (s.done || s.cancelled) continue;
    bool ready = false;
    switch (s.wait) {
      case WaitKind::None: ready = true; break;
      case WaitKind::Frames: ready = _clock.FrameCount() >= s.untilFrame; break;
      case WaitKind::GameTime: ready = _clock.Time() >= s.untilTime; break;
      case WaitKind::RealTime: ready = _clock.RealtimeSinceStartup() >= s.untilTime; break;
      case WaitKind::Condition:
        try {
          // An empty condition counts as true.
          ready = !s.condition || s.condition();
        } catch (const std::exception& e) {
          Log::Error("Routine {}: condition threw: {}", s.name, e.what());
          s.done = true;
        }
        break;
    }
    if (ready && !s.done) Resume(s);
  }
  --_ticking;
  if (_ticking == 0) std::erase_if(_routines, [](auto& s) { return (s->done || s->cancelled) && !s->running; });
}

RoutineId RoutineScheduler::Delay(double seconds, std::function<void()> action, const void* owner, bool realTime) {
  // Must capture nothing: the lambda object is gone when Delay returns, while parameters are moved
  // into the coroutine frame and last as long as the routine.
  auto body = [](double secs, std::function<void()> fn, bool real) -> Routine {
    if (real) co_await WaitRealSeconds{secs};
    else co_await WaitSeconds{secs};
    fn();
  };
  return Start(body(seconds, std::move(action), realTime), owner, "delayed call");
}

}  // namespace engine
