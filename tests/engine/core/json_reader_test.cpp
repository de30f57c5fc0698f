#include "engine/core/json_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

TEST(JsonReader, ReadsValidText) {
  auto read = ParseJson(R"({"a": [1, 2.5, "x"], "b": {"c": null}})");
  ASSERT_TRUE(read) << read.error;
  EXPECT_EQ((*read.value)["a"][1].get<double>(), 2.5);
}

TEST(JsonReader, RefusesHostileTextWithThePlaceAndWithoutQuotingIt) {
  struct Case {
    std::string text;
    std::string error;
  };
  std::string deep(50000, '[');
  std::vector<Case> cases = {
      {deep, "line 1, column 101: nested deeper than 100 levels"},
      {"{\n  \"n\": 1e400}", "line 2, column 12: number out of range"},
      {"{\"key\": \"SECRET-VALUE\"", "line 1, column 23: syntax error"},
      {"{\"key\": \"SECRET-VALUE\" x}", "line 1, column 24: syntax error"},
      {"", "line 1, column 1: syntax error"},
      {std::string("123\0garbage", 11), "line 1, column 4: a NUL byte"},  // read as 123 before
      {std::string("{\"k\": \"a\0b\"}", 12), "line 1, column 9: a NUL byte"},
  };
  for (auto& c : cases) {
    auto read = ParseJson(c.text);
    EXPECT_FALSE(read) << c.text.substr(0, 40);
    EXPECT_EQ(read.error, c.error) << c.text.substr(0, 40);
    EXPECT_EQ(read.error.find("SECRET"), std::string::npos);
  }
  // Brackets inside strings are text, not depth.
  EXPECT_TRUE(ParseJson("[\"" + deep + "\"]"));
}

TEST(JsonReader, CapsTheSizeOfTextAndFiles) {
  JsonLimits small{.maxBytes = 16, .maxDepth = 100};
  // The text is 24 bytes long, 8 over this limit.
  EXPECT_EQ(ParseJson("[1, 2, 3, 4, 5, 6, 7, 8]", small).error, "larger than 16 bytes");
  auto file = std::filesystem::temp_directory_path() / ("json_reader_test_" + std::to_string(::getpid()));
  {
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(file) << "[1, 2, 3, 4, 5, 6, 7, 8]";
  }
  EXPECT_EQ(ReadJsonFile(file, small).error, "larger than 16 bytes");
  EXPECT_TRUE(ReadJsonFile(file));
  std::filesystem::remove(file);
  auto missing = ReadJsonFile(file);
  EXPECT_TRUE(missing.missing);
  EXPECT_TRUE(missing.error.empty());
}

TEST(JsonReader, IntegersAreCheckedNeverWrapped) {
  using nlohmann::json;
  EXPECT_EQ(JsonInteger<int>(json(7)), 7);
  // A double is accepted when it is whole and in range; 2147483648.0 below is whole but one above
  // the largest int.
  EXPECT_EQ(JsonInteger<int>(json(7.0)), 7);
  EXPECT_EQ(JsonInteger<int>(json(-2147483648LL)), INT32_MIN);
  EXPECT_EQ(JsonInteger<int>(json(99999999999LL)), std::nullopt);
  EXPECT_EQ(JsonInteger<int>(json(2147483648.0)), std::nullopt);
  EXPECT_EQ(JsonInteger<int>(json(7.5)), std::nullopt);
  EXPECT_EQ(JsonInteger<int>(json(1e300)), std::nullopt);
  EXPECT_EQ(JsonInteger<int>(json("7")), std::nullopt);
  EXPECT_EQ(JsonInteger<unsigned>(json(-1)), std::nullopt);
  EXPECT_EQ(JsonInteger<int64_t>(json(18446744073709551615ULL)), std::nullopt);
  EXPECT_EQ(JsonReal<float>(json(1e300)), std::nullopt);
  EXPECT_EQ(JsonReal<float>(json(2.5)), 2.5f);
  EXPECT_EQ(JsonReal<double>(json(true)), std::nullopt);
}

}  // namespace
}  // namespace engine
