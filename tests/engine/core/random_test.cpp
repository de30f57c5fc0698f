/*
 * Draws from seeded generators and checks the bounds and the repeatability of the results.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <set>

using engine::Random;

TEST(Random, IntegerRangeNeverReturnsMaxAndCoversTheRest) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
  // An empty or reversed integer range gives back its first argument.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  EXPECT_EQ(r.Range(-2, -1), -2);
}

TEST(Random, FloatRangeStaysInsideClosedBounds) {
  Random r(11);
  for (int i = 0; i < 5000; ++i) {
    float v = r.Range(-1.5f, 2.5f);
    ASSERT_GE(v, -1.5f);
    ASSERT_LE(v, 2.5f);
  }
  // Unlike the integer range, the float range may return its upper bound.
  EXPECT_EQ(r.Range(4.0f, 4.0f), 4.0f);
}

TEST(Random, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    int va = a.Range(0, 1000);
    EXPECT_EQ(va, b.Range(0, 1000));
    differs |= va != c.Range(0, 1000);
  }
  // Without this, a generator that ignored its seed would pass the comparison above.
  EXPECT_TRUE(differs);
}
