/*
 * Ticks a clock by hand and checks how scaled time, unscaled time and fixed steps follow from the
 * same frame lengths.
 */
#include "engine/core/clock.h"

#include <gtest/gtest.h>

using engine::Clock;

TEST(Clock, TimeScaleAffectsGameTimeOnly) {
  Clock c;
  c.Tick(0.5);
  c.SetTimeScale(0);
  c.Tick(0.5);
  c.SetTimeScale(2);
  c.Tick(0.25);
  // Each tick counts at the scale set before it: 0.5 x 1 + 0.5 x 0 + 0.25 x 2 = 1.0, against 1.25
  // unscaled.
  EXPECT_DOUBLE_EQ(c.Time(), 1.0);
  EXPECT_DOUBLE_EQ(c.UnscaledTime(), 1.25);
  EXPECT_DOUBLE_EQ(c.DeltaTime(), 0.5);
  EXPECT_DOUBLE_EQ(c.UnscaledDeltaTime(), 0.25);
  EXPECT_EQ(c.FrameCount(), 3);
  // Without a wall-clock source, real time is what the loop simulated.
  EXPECT_DOUBLE_EQ(c.RealtimeSinceStartup(), 1.25);
  c.SetRealTimeSource([] { return 99.0; });
  EXPECT_DOUBLE_EQ(c.RealtimeSinceStartup(), 99.0);
}

TEST(Clock, FixedStepsFollowGameTime) {
  Clock c;
  int steps = 0;
  for (int frame = 0; frame < 60; ++frame) {
    c.Tick(1.0 / 60.0);
    while (c.ConsumeFixedStep()) ++steps;
  }
  EXPECT_EQ(steps, 50);  // one second at 0.02 s a step
  c.SetTimeScale(0);
  c.Tick(1.0);
  EXPECT_FALSE(c.ConsumeFixedStep());
  // Inside a fixed step DeltaTime is the step length, even with the time scale at 0.
  c.SetInFixedStep(true);
  EXPECT_DOUBLE_EQ(c.DeltaTime(), 0.02);
}
