#include "sdk/core/backend_clock.h"

#include "sdk/core/sdk_statics.h"
#include "sdk/core/service_thread.h"
#include "sdk/core/tavrix_logger.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <fmt/format.h>

namespace Tavrix {
namespace {

struct Pending {
  double due;
  uint64_t order;
  ServiceThread* worker;
  std::function<void()> task;
};

struct State {
  std::mutex mutex;
  std::condition_variable changed;
  double now = 0;
  uint64_t nextOrder = 0;
  std::vector<Pending> pending;
  int running = 0;  // tasks handed to workers by the current Advance and not finished
  uint64_t generation = 0;  // bumped when Advance stops waiting: late finishers no longer count
};

State& S() {
  static State state;
  return state;
}

// A new process (see ResetSdkStatics): nothing pending, the time back at 0.
[[maybe_unused]] const bool kClockStaticsReset = OnSdkStaticsReset([] {
  std::vector<Pending> dropped;
  auto& s = S();
  std::lock_guard lock(s.mutex);
  dropped.swap(s.pending);
  s.now = 0;
  s.running = 0;
  ++s.generation;
});

// Lives in the task handed to the worker: whether the task runs or is dropped with its worker,
// Advance hears that it is over.
struct Completion {
  explicit Completion(uint64_t g) : generation(g) {}
  ~Completion() {
    auto& s = S();
    {
      std::lock_guard lock(s.mutex);
      if (s.generation == generation) --s.running;
    }
    s.changed.notify_all();
  }
  uint64_t generation;
};

}  // namespace

void BackendClock::Post(ServiceThread& worker, double delaySeconds, std::function<void()> task) {
  if (delaySeconds < 0 || !task) return;
  auto& s = S();
  {
    std::lock_guard lock(s.mutex);
    s.pending.push_back({s.now + delaySeconds, s.nextOrder++, &worker, std::move(task)});
  }
  s.changed.notify_all();
}

void BackendClock::Advance(double now) {
  auto& s = S();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kMaxWaitSeconds);
  std::unique_lock lock(s.mutex);
  s.now = now;
  for (;;) {
    std::vector<Pending> due;
    for (auto it = s.pending.begin(); it != s.pending.end();) {
      if (it->due <= now) {
        due.push_back(std::move(*it));
        it = s.pending.erase(it);
      } else {
        ++it;
      }
    }
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    s.running += static_cast<int>(due.size());
    uint64_t generation = s.generation;
    // Unlocked while handing over: a Completion may die inside Post (a stopping worker drops the
    // task) and it takes this lock.
    lock.unlock();
    for (auto& p : due) {
      auto completion = std::make_shared<Completion>(generation);
      p.worker->Post([task = std::move(p.task), completion = std::move(completion)]() mutable {
        task();
        task = nullptr;
        completion.reset();
      });
    }
    due.clear();
    lock.lock();
    // A task that finished before this check may have posted answers due at once: they belong to
    // this frame too, whichever thread got here first.
    bool moreDue = false;
    for (auto& p : s.pending) moreDue = moreDue || p.due <= now;
    if (moreDue) continue;
    if (s.running == 0) return;
    bool settled = s.changed.wait_until(lock, deadline, [&] {
      if (s.running == 0) return true;
      for (auto& p : s.pending)
        if (p.due <= now) return true;
      return false;
    });
    if (!settled) {
      s.running = 0;
      ++s.generation;
      TavrixLogger::LogWarning(
          fmt::format("BackendClock: service answers due at {:.3f} s are still running after {} s; not waiting longer",
                      now, kMaxWaitSeconds));
      return;
    }
  }
}

double BackendClock::Now() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  return s.now;
}

void BackendClock::Forget(const ServiceThread& worker) {
  std::vector<Pending> dropped;
  auto& s = S();
  {
    std::lock_guard lock(s.mutex);
    for (auto it = s.pending.begin(); it != s.pending.end();) {
      if (it->worker == &worker) {
        dropped.push_back(std::move(*it));
        it = s.pending.erase(it);
      } else {
        ++it;
      }
    }
  }
}


}  // namespace Tavrix
