#pragma once
// Checks the shipped levels against the segment templates they name, before anything is built:
// every template exists and has a MainSegmentControl, every joined segment has the entry and exit
// anchors its exit needs (a missing exit falls back to the Straight one), each chosen route
// polyline starts on its entry anchor and ends on the exit anchor the next segment joins, turn
// indices lie inside their polyline, and every station the segment's role arms exists. Each
// problem is added to its level's `problems` and to `errors` as
// "<file>: level <number> segment <index>: <what>". The templates are read through `templates` (the
// game world's, so each file is read once) and measured in a scratch world of the check's own.
#include "game/level/city_data.h"
#include "game/level/level_data.h"
#include "game/level/segment_data.h"

#include <string>
#include <vector>

namespace engine {
class Templates;
}

namespace curbside {

void CheckLevels(engine::Templates& templates, LevelData& levels, const SegmentData& segments, const std::string& file,
                 std::vector<std::string>& errors);

// Checks the cities against the levels: every city's range lies inside the levels file (first <=
// last, both 0-based indices below the level count) and every level has a city to be shown in.
// Adds "<citiesFile>: city <index>: <what>" and "<citiesFile>: level <number>: <what>" to `errors`.
void CheckCities(const DataMap& cities, const LevelData& levels, const std::string& citiesFile,
                 const std::string& levelsFile, std::vector<std::string>& errors);

}  // namespace curbside
