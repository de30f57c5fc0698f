/*
 * Pins the easing curves to hand-computed values, their end points and their names in data files.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneAndClampsOutside) {
  // Walks the enum by number, so it relies on InOutBounce being the last value.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    auto e = static_cast<Ease>(i);
    SCOPED_TRACE(i);
    // Exact, not approximate: a tween can then land on its target without a remainder.
    EXPECT_EQ(EaseValue(e, 0), 0.0f);
    EXPECT_EQ(EaseValue(e, 1), 1.0f);
    EXPECT_EQ(EaseValue(e, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(e, 1.5f), 1.0f);
  }
}

TEST(EaseTest, MidpointsAndQuartersMatchTheirCurves) {
  struct Case {
    Ease ease;
    float t;
    float want;
  };
  // For example, OutQuad at 0.25 is 1 - 0.75^2 = 0.4375, and InOutQuad at 0.25 is 2 * 0.25^2 =
  // 0.125.
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},       {Ease::Linear, 0.25f, 0.25f},     {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},     {Ease::OutQuad, 0.25f, 0.4375f},  {Ease::InOutQuad, 0.5f, 0.5f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::OutCubic, 0.5f, 0.875f}, {Ease::InCubic, 0.5f, 0.125f},
      // 1 + 2.70158 * (-0.5)^3 + 1.70158 * (-0.5)^2
      {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::InSine, 0.5f, 0.2928932f}, {Ease::OutSine, 0.5f, 0.7071068f},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.want, 1e-5f);
  }
  // OutBack overshoots before settling; InBack dips below zero first.
  EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f);
  EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);
}

TEST(EaseTest, NamesParseForDataFiles) {
  EXPECT_EQ(ParseEase("OutQuad"), Ease::OutQuad);
  EXPECT_EQ(ParseEase("InOutSine"), Ease::InOutSine);
  // Names are case-sensitive, and an unknown one gives no value rather than a default curve.
  EXPECT_EQ(ParseEase("outquad"), std::nullopt);
}
