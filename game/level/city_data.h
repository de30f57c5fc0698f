#pragma once
// The map's cities, read from "levels/cities.json" ({ "dataCities": [ City, ... ] }). A city
// covers the 0-based level indices startLevel..endLevel (inclusive). Main thread only.
#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace curbside {

struct City {
  int cityId = 0;
  std::string landmark;        // image resource paths
  std::string landmarkLocked;
  std::string flag;
  int startLevel = 0;          // 0-based level indices, inclusive
  int endLevel = 0;
  std::string city;            // display name
  int baseReward = 0;
  std::array<int, 2> imageSizeData{0, 0};
  std::array<float, 2> imagePosition{0, 0};
  // Name of the segments' decoration set that dresses this city (a MainSegmentControl
  // listNameCity entry).
  std::string decoName;
};

struct DataMap {
  std::vector<City> dataCities;

  // Index in dataCities of the first city with startLevel <= levelNumber - 1 <= endLevel, where
  // levelNumber counts from 1 as PlayerData.currentLevel does; -1 when no city covers it.
  int CityIndexForLevel(int levelNumber) const;

  static std::optional<DataMap> FromJson(const nlohmann::json& json, const std::string& file,
                                         std::vector<std::string>& errors);
  static std::optional<DataMap> Load(const std::string& path, std::vector<std::string>& errors);
};

}  // namespace curbside
