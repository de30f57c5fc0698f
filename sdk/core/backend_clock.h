#pragma once
// The local service back-ends' view of the game's real time. Their answers ("ready after 0.2 s",
// "consent settled after 0.3 s") are due at a moment of the game's real-time clock, which a
// headless run simulates; a worker thread cannot read that clock, so the main thread publishes it
// once per frame (MainThreadExecutor::Drain calls Advance) and hands every answer that has come due
// to its worker then. Advance waits, with a bound, until those workers have finished, so their
// callbacks are queued before the same frame's drain: a delayed answer lands on the first frame at
// or after its due time, the same frame in every run.
#include <functional>

namespace Tavrix {

class ServiceThread;

class BackendClock {
 public:
  // Runs `task` on `worker` at the first Advance whose time is at least the last published time
  // plus `delaySeconds`. A negative delay means never (the task is dropped). Any thread.
  static void Post(ServiceThread& worker, double delaySeconds, std::function<void()> task);

  // Main thread, once per frame: publishes `now` (seconds of real time since start-up), starts
  // every task that has come due and waits until they (and the tasks they post that are due at
  // once) have finished, or gives up after kMaxWaitSeconds with a warning.
  static void Advance(double now);
  static double Now();

  // Drops the pending tasks of a worker that is going away. Called by ~ServiceThread.
  static void Forget(const ServiceThread& worker);

  static constexpr double kMaxWaitSeconds = 2.0;
};

}  // namespace Tavrix
