/*
 * Checks the queue that brings work from other threads to the main thread. Execute only stores an
 * action, and stepping a frame runs what was stored, in order. One failing action must not stop
 * the others, and an action tied to a component is dropped once that component is gone.
 */
#include "sdk/core/main_thread_executor.h"

#include "test_support/sdk_fixture.h"

#include <stdexcept>
#include <thread>

using namespace Tavrix;

namespace {

// Has no behaviour; it exists to supply a handle that goes stale when its object is destroyed.
struct Receiver : engine::Component {};

struct MainThreadExecutorTest : SdkFixture {
  MainThreadExecutor* executor = nullptr;
  void SetUp() override {
    SdkFixture::SetUp();
    executor = &scene().CreateObject("executor").AddComponent<MainThreadExecutor>();
  }
};

}  // namespace

TEST_F(MainThreadExecutorTest, RunsQueuedActionsInOrderOnTheNextFrame) {
  std::vector<int> ran;
  // The index is captured by value because the actions run after the loop has ended.
  for (int i = 0; i < 3; ++i) MainThreadExecutor::Execute([&ran, i] { ran.push_back(i); });
  MainThreadExecutor::Execute(nullptr);  // ignored
  EXPECT_TRUE(ran.empty());
  world->StepFrames(1);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

TEST_F(MainThreadExecutorTest, AnActionThatThrowsIsLoggedAndTheRestStillRun) {
  engine::LogCapture log;
  std::vector<std::string> ran;
  MainThreadExecutor::Execute([&] { ran.push_back("before"); });
  MainThreadExecutor::Execute([] { throw std::runtime_error("service answer was malformed"); });
  // An int is not a std::exception and has no message, so it is caught separately and logged as an
  // unknown exception.
  MainThreadExecutor::Execute([] { throw 42; });
  MainThreadExecutor::Execute([&] { ran.push_back("after"); });
  world->StepFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"before", "after"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[SDK] MainThreadExecutor: a queued action failed: service answer was malformed"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unknown exception"));
  // The queue is empty afterwards: nothing runs twice.
  world->StepFrames(1);
  EXPECT_EQ(ran.size(), 2u);
}

TEST_F(MainThreadExecutorTest, ActionOfADestroyedReceiverIsSkipped) {
  auto& object = scene().CreateObject("manager");
  auto receiver = object.AddComponent<Receiver>().GetHandle();
  int ran = 0;
  // Queued while the receiver is alive, and run in the coming frame although Destroy is called in
  // between, since destruction waits for the end of the frame.
  MainThreadExecutor::Execute(receiver, [&] { ++ran; });
  scene().Destroy(object);
  world->StepFrames(1);  // the object goes at the end of this frame; the drain ran before that
  MainThreadExecutor::Execute(receiver, [&] { ran += 10; });
  world->StepFrames(1);
  // The first action made it 1. Had the second run as well, it would be 11.
  EXPECT_EQ(ran, 1);
}

TEST_F(MainThreadExecutorTest, ActionQueuedWhileTheQueueRunsWaitsForTheNextFrame) {
  int second = 0;
  // Holding the inner action back keeps an action that queues itself again from trapping the main
  // thread in one frame.
  MainThreadExecutor::Execute([&] { MainThreadExecutor::Execute([&] { ++second; }); });
  world->StepFrames(1);
  EXPECT_EQ(second, 0);
  world->StepFrames(1);
  EXPECT_EQ(second, 1);
}

TEST_F(MainThreadExecutorTest, ActionsFromManyThreadsAllArriveOnTheMainThread) {
  const auto mainThread = std::this_thread::get_id();
  // Plain ints are enough: the eight threads only queue actions, and the actions change the
  // counters on the main thread.
  int ran = 0, offMain = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i)
        MainThreadExecutor::Execute([&] {
          ++ran;
          // Adds 1 for an action that ran on another thread, so the expected total is 0.
          offMain += std::this_thread::get_id() != mainThread;
        });
    });
  // All threads have finished queuing before the frame starts, so one frame must run all 8 x 100
  // actions.
  for (auto& t : threads) t.join();
  world->StepFrames(1);
  EXPECT_EQ(ran, 800);
  EXPECT_EQ(offMain, 0);
}
