/*
 * Checks coroutine routines run by a scheduler that is driven by a hand-ticked clock, so waits end
 * on predictable frames. A routine runs inside Start up to its first wait, and later frames resume
 * it. The tests follow progress through logs and counters that the routines hold by reference, so
 * those locals must outlive the routines.
 */
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/routine/routine.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace engine;

namespace {
struct Fixture : ::testing::Test {
  Clock clock;
  RoutineScheduler sched{clock};
  void Frame(double dt = 1.0 / 60.0) {
    // The clock advances first, so waits are judged against the new frame's time.
    clock.Tick(dt);
    sched.Tick();
  }
};

Routine Steps(std::vector<std::string>& log) {
  log.push_back("start");
  co_await WaitFrames{1};
  log.push_back("frame1");
  co_await WaitSeconds{0.5};
  log.push_back("half");
  co_await WaitRealSeconds{1.0};
  log.push_back("real");
}

Routine Child(std::vector<std::string>& log) {
  log.push_back("child");
  co_await WaitFrames{2};
  log.push_back("child done");
}

Routine Parent(std::vector<std::string>& log) {
  log.push_back("parent");
  co_await Child(log);
  log.push_back("parent done");
}

Routine Throws(int& reached) {
  // Waiting first makes the exception leave during a scheduler tick and not inside Start.
  co_await WaitFrames{1};
  reached = 1;
  throw std::runtime_error("wheel fell off");
}
}  // namespace

TEST_F(Fixture, RunsToFirstWaitAtOnceThenFollowsGameAndRealTime) {
  std::vector<std::string> log;
  sched.Start(Steps(log), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  // Steps of 0.125 are exact in binary, so sums have no rounding: 0.5 game seconds take exactly 4
  // frames and 1.0 real second takes 8.
  Frame(0.125);
  EXPECT_EQ(log.back(), "frame1");
  // Game time stops with the time scale; real seconds keep going.
  clock.SetTimeScale(0);
  for (int i = 0; i < 20; ++i) Frame(0.125);
  EXPECT_EQ(log.back(), "frame1");
  clock.SetTimeScale(1);
  for (int i = 0; i < 3; ++i) Frame(0.125);
  EXPECT_EQ(log.back(), "frame1");
  Frame(0.125);
  EXPECT_EQ(log.back(), "half");
  for (int i = 0; i < 7; ++i) Frame(0.125);
  EXPECT_EQ(log.back(), "half");
  Frame(0.125);
  EXPECT_EQ(log.back(), "real");
  EXPECT_EQ(sched.Count(), 0);
}

TEST_F(Fixture, AwaitingAnotherRoutineRunsItToTheEnd) {
  std::vector<std::string> log;
  sched.Start(Parent(log), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"parent", "child"}));
  Frame();
  EXPECT_EQ(log.size(), 2u);
  // The child's second frame finishes it, and the parent resumes within the same tick.
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"parent", "child", "child done", "parent done"}));
}

TEST_F(Fixture, ConditionsAndStoppingByOwner) {
  bool flag = false;
  int done = 0;
  // Owners serve as plain addresses; their values are never read.
  int ownerA = 0, ownerB = 0;
  // Arguments are parameters because a coroutine frame keeps those, while captures would stay in
  // the lambda object.
  auto waiter = [](bool& f, int& d) -> Routine {
    co_await WaitUntil{[&f] { return f; }};
    ++d;
  };
  sched.Start(waiter(flag, done), &ownerA);
  sched.Start(waiter(flag, done), &ownerB);
  Frame();
  EXPECT_EQ(done, 0);
  sched.StopOwner(&ownerA);
  EXPECT_EQ(sched.CountFor(&ownerA), 0);
  flag = true;
  Frame();
  EXPECT_EQ(done, 1);
}

TEST_F(Fixture, AnExceptionEndsOnlyThatRoutineAndIsLogged) {
  LogCapture log;
  int reached = 0, ticks = 0;
  auto counter = [](int& t) -> Routine {
    for (;;) {
      ++t;
      co_await WaitFrames{1};
    }
  };
  sched.Start(Throws(reached), nullptr, "Crash");
  sched.Start(counter(ticks), nullptr);
  Frame();
  Frame();
  EXPECT_EQ(reached, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Routine Crash: wheel fell off"));
  // One pass inside Start plus one for each of the two frames.
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(sched.Count(), 1);
}

TEST_F(Fixture, DelayedCallsAndStopFromInsideARoutine) {
  int calls = 0;
  sched.Delay(0.25, [&] { ++calls; }, nullptr);
  RoutineId self = 0;
  // The id comes by reference since Start returns it only after the routine has reached its first
  // wait; a copy would still hold 0.
  auto stopper = [](RoutineScheduler& s, RoutineId& id, int& c) -> Routine {
    co_await WaitFrames{1};
    s.Stop(id);  // stopping itself mid-run is safe
    ++c;
    co_await WaitFrames{1};
    c += 100;
  };
  self = sched.Start(stopper(sched, self, calls), nullptr);
  for (int i = 0; i < 20; ++i) Frame();
  // One from the delayed call and one from the line after Stop; the += 100 behind the next wait is
  // never reached.
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(sched.IsRunning(self));
}
