/*
 * Runs tables of text through the number and boolean parsers. In the two number tables the
 * fallback passed in, -1 or -9, is a value no readable row yields, so getting it back shows the
 * text was refused. The Convert functions take loose forms such as grouping commas and exponents,
 * while the ParsePlain ones take no fallback and a narrower set of texts.
 */
#include "sdk/analytics/number_utils.h"

#include <gtest/gtest.h>

#include <limits>

using Tavrix::NumberUtils;

// What counts is the value, not the spelling: "1.5e1" is 15 and passes, "1e-1" is 0.1 and gives
// the default. 9223372036854775808 is one past INT64_MAX and also gives the default instead of
// wrapping.
TEST(NumberUtils, ConvertStringToLong) {
  const std::pair<const char*, int64_t> cases[] = {
      {"42", 42},         {"  -7 ", -7},      {"+5", 5},       {"5-", -5},        {"(12)", -12},
      {"1,000", 1000},    {"3.0", 3},         {"3.000", 3},    {"1e3", 1000},     {"1.5e1", 15},
      {"2E+2", 200},      {"0e999999999", 0}, {"-0", 0},       {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      // Not whole numbers or not numbers: the default.
      {"3.5", -1},        {"1e-1", -1},       {"abc", -1},     {"", -1},          {"1 2", -1},
      {"9223372036854775808", -1},            {"1e20", -1},    {"--1", -1},       {"+-1", -1},
      {",5", -1},         {".", -1},          {"1e", -1},      {"(1", -1},        {"0x10", -1},
  };
  for (auto [text, expected] : cases) EXPECT_EQ(NumberUtils::ConvertStringToLong(text, -1), expected) << '"' << text << '"';
}

// The two ends of the range differ: "1e-400" is too small for a double and reads as 0, but "1e400"
// is too large and gives the default.
TEST(NumberUtils, ConvertStringToDouble) {
  const std::pair<const char*, double> cases[] = {
      {"0.25", 0.25},   {" -1.5 ", -1.5}, {"1,234.5", 1234.5}, {"1e-3", 0.001}, {".5", 0.5},
      {"5.", 5},        {"(2.5)", -2.5},  {"3", 3},            {"1e-400", 0},
      {"abc", -9},      {"", -9},         {"1.2.3", -9},       {"1e400", -9},   {"NaN", -9},
  };
  for (auto [text, expected] : cases)
    EXPECT_DOUBLE_EQ(NumberUtils::ConvertStringToDouble(text, -9), expected) << '"' << text << '"';
}

TEST(NumberUtils, ConvertStringToBool) {
  for (const char* t : {"1", "true", "TRUE", "t", "Yes", "y", "on", "ON"}) {
    EXPECT_TRUE(NumberUtils::ConvertStringToBool(t, false)) << t;
  }
  for (const char* t : {"0", "false", "False", "f", "no", "N", "off", ""}) {
    EXPECT_FALSE(NumberUtils::ConvertStringToBool(t, true)) << t;
  }
  // Read with both defaults, so a parser that settled on either answer would fail one of the two
  // checks. Spaces are not trimmed here, unlike in ParsePlainBool.
  for (const char* t : {"maybe", " true", "true ", "2", "yess"}) {
    EXPECT_TRUE(NumberUtils::ConvertStringToBool(t, true)) << t;
    EXPECT_FALSE(NumberUtils::ConvertStringToBool(t, false)) << t;
  }
}

TEST(NumberUtils, ConvertNumberToStringIsShortestAndReadsBack) {
  EXPECT_EQ(NumberUtils::ConvertNumberToString(int64_t{-12}), "-12");
  EXPECT_EQ(NumberUtils::ConvertNumberToString(0.1), "0.1");
  EXPECT_EQ(NumberUtils::ConvertNumberToString(3.0), "3");
  // The float must be printed at float precision; widened to a double first, it would show digits
  // beyond 0.1.
  EXPECT_EQ(NumberUtils::ConvertNumberToString(0.1f), "0.1");
  // Compared with EXPECT_EQ and no tolerance, because the text has to restore exactly the same
  // double.
  for (double v : {0.1, 1.0 / 3, 1e20, -2.5e-7, 123456789.125})
    EXPECT_EQ(NumberUtils::ConvertStringToDouble(NumberUtils::ConvertNumberToString(v), 0), v) << v;
}

TEST(NumberUtils, PlainParsersForTypedDefaults) {
  EXPECT_EQ(NumberUtils::ParsePlainLong(" 3 "), 3);
  EXPECT_EQ(NumberUtils::ParsePlainLong("+3"), 3);
  EXPECT_FALSE(NumberUtils::ParsePlainLong("3.0"));
  EXPECT_FALSE(NumberUtils::ParsePlainLong("1,000"));
  EXPECT_EQ(NumberUtils::ParsePlainBool(" TRUE "), true);
  EXPECT_EQ(NumberUtils::ParsePlainBool("false"), false);
  EXPECT_FALSE(NumberUtils::ParsePlainBool("yes"));
}
