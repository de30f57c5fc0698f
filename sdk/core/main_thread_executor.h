#pragma once
// Moves callbacks of the ad, analytics, consent and remote-config services from their own threads
// onto the engine's main thread. Execute may be called from any thread; the queue is drained once a
// frame on the main thread by this component's Update (the SDK object carries one, so the frame
// loop drains it with no further wiring). Code that runs services without the SDK object (tests,
// tools) calls MainThreadExecutor::Drain() once a frame itself.
//
// The queue's lock is held only to append or to take the whole queue, never while an action runs.
// An action queued while the queue runs waits for the next frame.
#include "engine/core/handle.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "sdk/core/mono_singleton.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace Tavrix {

class MainThreadExecutor : public MonoSingleton<MainThreadExecutor> {
 public:
  using Action = std::function<void()>;

  // Queues `action` for the main thread. An empty action is ignored. Any thread.
  static void Execute(Action action);
  // The same, for an action that belongs to `receiver`: it is skipped if the receiver has been
  // destroyed by the time the queue runs (a service answering after its manager is gone).
  static void Execute(engine::Handle<engine::Component> receiver, Action action);

  // Main thread, once a frame. Publishes the frame's real time (of the live executor's clock, else
  // the backend clock's own) to the local service back-ends (BackendClock), then runs every queued
  // action in order. An action that throws is logged with its message and the actions after it
  // still run.
  static void Drain();
  // The same with the real time given: what the component's Update calls with its own scene's clock.
  static void DrainAt(double realtimeSinceStartup);

 protected:
  void Update() override { DrainAt(gameObject().GetScene().GetClock().RealtimeSinceStartup()); }

 private:
  struct Queued {
    bool hasReceiver = false;
    engine::Handle<engine::Component> receiver;
    Action action;
  };
  static void Push(Queued queued);
  // Drops everything queued: a new process (see ResetSdkStatics).
  static void DropQueued();

  static inline std::mutex _queueLock;
  static inline std::vector<Queued> adEventsQueue;
  // Read without the lock as a cheap "nothing to do" test; atomic so that read is not a data race.
  static inline std::atomic<bool> adEventsQueueEmpty{true};
};

}  // namespace Tavrix
