/*
 * Checks that work posted to a ServiceThread with a delay runs by the game clock, so the frame on
 * which an answer lands is the same in each run. A task runs on the worker and passes its result
 * back through MainThreadExecutor, which is why the fixture adds one.
 */
#include "sdk/core/backend_clock.h"

#include "sdk/core/main_thread_executor.h"
#include "sdk/core/service_thread.h"
#include "test_support/sdk_fixture.h"

#include <atomic>
#include <thread>

using namespace Tavrix;

namespace {

struct BackendClockTest : SdkFixture {
  void SetUp() override {
    SdkFixture::SetUp();
    scene().CreateObject("executor").AddComponent<MainThreadExecutor>();
  }
};

}  // namespace

TEST_F(BackendClockTest, DelayedAnswerLandsOnTheFirstFrameAtOrAfterItsDueTime) {
  ServiceThread worker("test worker");
  std::thread::id answeredOn;
  double answeredAt = -1;
  BackendClock::Post(worker, 0.25, [&] {
    answeredOn = std::this_thread::get_id();
    // Reads the clock back on the main thread, so answeredAt is written on the same thread as the
    // loop that tests it.
    MainThreadExecutor::Execute([&] { answeredAt = world->GetClock().RealtimeSinceStartup(); });
  });
  double before = 0;
  // The 60 frame limit turns a lost answer into a failed check instead of an endless loop.
  while (answeredAt < 0 && world->GetClock().FrameCount() < 60) {
    before = world->GetClock().RealtimeSinceStartup();
    world->StepFrames(1);
  }
  // Same frame in every run: the first one whose real time reached the due time.
  EXPECT_LT(before, 0.25);
  EXPECT_GE(answeredAt, 0.25);
  EXPECT_EQ(answeredAt, world->GetClock().RealtimeSinceStartup());
  EXPECT_NE(answeredOn, std::this_thread::get_id());
}

TEST_F(BackendClockTest, TasksDueAtOnceThatADueTaskPostsRunInTheSameFrame) {
  ServiceThread worker("test worker");
  std::vector<int> order;
  BackendClock::Post(worker, 0, [&] {
    // Posted from inside a running task, yet still due in this frame. The single StepFrames below
    // must therefore deliver both, in the order 1, 2.
    BackendClock::Post(worker, 0, [&] { MainThreadExecutor::Execute([&] { order.push_back(2); }); });
    MainThreadExecutor::Execute([&] { order.push_back(1); });
  });
  world->StepFrames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(BackendClockTest, NegativeDelayNeverRunsAndADestroyedWorkerDropsItsTasks) {
  // Atomic because the tasks would run on the worker threads if they ran at all.
  std::atomic<int> ran{0};
  {
    ServiceThread never("never");
    BackendClock::Post(never, -1, [&] { ++ran; });
    // Destroyed at the end of this block, before a frame has run, with its task still half a
    // second from being due.
    ServiceThread gone("gone");
    BackendClock::Post(gone, 0.5, [&] { ++ran; });
  }
  world->StepFrames(60);
  EXPECT_EQ(ran.load(), 0);
}
