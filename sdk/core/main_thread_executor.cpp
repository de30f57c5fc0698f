/*
 * Queues actions under a lock from whichever thread asks and runs them in order when drained. An
 * exception in one is logged and does not stop the rest.
 */
#include "sdk/core/main_thread_executor.h"

#include "engine/scene/scene.h"
#include "sdk/core/backend_clock.h"
#include "sdk/core/sdk_statics.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

namespace Tavrix {

void MainThreadExecutor::Push(Queued queued) {
  // A static local, so the reset hook is registered once, at the first push.
  [[maybe_unused]] static const bool tracked = OnSdkStaticsReset(&MainThreadExecutor::DropQueued);
  std::lock_guard lock(_queueLock);
  adEventsQueue.push_back(std::move(queued));
  adEventsQueueEmpty = false;
}

void MainThreadExecutor::Execute(Action action) {
  if (!action) return;
  Push({false, {}, std::move(action)});
}

void MainThreadExecutor::Execute(engine::Handle<engine::Component> receiver, Action action) {
  if (!action) return;
  Push({true, std::move(receiver), std::move(action)});
}

void MainThreadExecutor::Drain() {
  auto* self = Instance();
  DrainAt(self ? self->gameObject().GetScene().GetClock().RealtimeSinceStartup() : BackendClock::Now());
}

void MainThreadExecutor::DrainAt(double realtimeSinceStartup) {
  // Comes before the empty check because answers due now may queue their callbacks during this
  // call.
  BackendClock::Advance(realtimeSinceStartup);
  if (adEventsQueueEmpty) return;
  std::vector<Queued> actions;
  {
    std::lock_guard lock(_queueLock);
    // Swapped out so that actions run without the lock and may queue more; those wait for the next
    // drain.
    actions.swap(adEventsQueue);
    adEventsQueueEmpty = true;
  }
  for (auto& q : actions) {
    // Skips an action whose receiver is gone by now.
    if (q.hasReceiver && !q.receiver) continue;
    try {
      q.action();
    } catch (const std::exception& e) {
      TavrixLogger::LogError(fmt::format("MainThreadExecutor: a queued action failed: {}", e.what()));
    } catch (...) {
      TavrixLogger::LogError("MainThreadExecutor: a queued action failed with an unknown exception");
    }
  }
}

void MainThreadExecutor::DropQueued() {
  // Declared before the lock, so the actions are destroyed after it is released and their
  // destructors may queue again.
  std::vector<Queued> dropped;
  std::lock_guard lock(_queueLock);
  dropped.swap(adEventsQueue);
  adEventsQueueEmpty = true;
}

}  // namespace Tavrix
