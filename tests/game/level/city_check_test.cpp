#include "game/level/level_check.h"

#include <gtest/gtest.h>

using namespace curbside;

// The cities against a levels file of 10 levels (indices 0-9): ranges past it, empty or negative
// ranges, and levels no city covers are each one line; a tiling of the levels is quiet.
TEST(CheckCities, RangesMustLieInsideTheLevelsAndCoverEveryLevel) {
  LevelData levels;
  levels.levelInfos.resize(10);
  auto cityOf = [](int start, int end) {
    City c;
    c.startLevel = start;
    c.endLevel = end;
    return c;
  };
  struct Case {
    const char* what;
    std::vector<City> cities;
    std::vector<std::string> errors;
  };
  const std::vector<Case> cases{
      {"a tiling", {cityOf(0, 4), cityOf(5, 9)}, {}},
      {"the last range one past", {cityOf(0, 4), cityOf(5, 10)},
       {"cities.json: city 1: level indices 5-10 run past the 10 levels of levels.json (indices 0-9)"}},
      {"an empty range", {cityOf(0, 9), cityOf(6, 5)},
       {"cities.json: city 1: level indices 6-5 are an empty or negative range"}},
      {"a negative start", {cityOf(-1, 9)},
       {"cities.json: city 0: level indices -1-9 are an empty or negative range"}},
      {"a gap", {cityOf(0, 3), cityOf(5, 9)}, {"cities.json: level 5: no city covers it"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DataMap map;
    map.dataCities = c.cities;
    std::vector<std::string> errors;
    CheckCities(map, levels, "cities.json", "levels.json", errors);
    EXPECT_EQ(errors, c.errors);
  }
}
