/*
 * Turns the JSON city list into City records and finds the city that covers a level. Reading is
 * all or nothing: the helpers throw DataError on a bad field, and FromJson catches it, adds the
 * file and city index to the message and returns no map. The order of the list is kept, because a
 * city's position in it is the index that the lookup returns.
 */
#include "game/level/city_data.h"

#include "engine/resources/resources.h"
#include "game/data/data_fields.h"
#include "game/level/level_data.h"

#include <fmt/format.h>

namespace curbside {

int DataMap::CityIndexForLevel(int levelNumber) const {
  // With cities covering 0..9 and 10..19, level 10 becomes index 9 and gives city 0, while level
  // 11 becomes index 10 and gives city 1. Where ranges overlap, the earlier city wins.
  int index = levelNumber - 1;
  for (size_t i = 0; i < dataCities.size(); ++i)
    if (dataCities[i].startLevel <= index && index <= dataCities[i].endLevel) return static_cast<int>(i);
  return -1;
}

namespace {
template <class T, size_t N>
std::array<T, N> ReadPair(const nlohmann::json& j, const char* field) {
  std::array<T, N> out{};
  auto it = j.find(field);
  // A missing or null field is allowed and gives zeros; a present one must have exactly N numbers.
  if (it == j.end() || it->is_null()) return out;
  if (!it->is_array() || it->size() != N) throw DataError(std::string(field) + " must hold " + std::to_string(N) + " numbers");
  for (size_t i = 0; i < N; ++i) {
    if (!JsonIs<T>((*it)[i])) throw DataError(std::string(field) + " must hold numbers");
    out[i] = (*it)[i].template get<T>();
  }
  return out;
}

City ReadCity(const nlohmann::json& j) {
  if (!j.is_object()) throw DataError("is not an object");
  City c;
  c.cityId = ReadField<int>(j, "cityId", 0);
  c.landmark = ReadField<std::string>(j, "landmark", "");
  c.landmarkLocked = ReadField<std::string>(j, "landmarkLocked", "");
  c.flag = ReadField<std::string>(j, "flag", "");
  // Presence is checked separately because the default of 0 would otherwise quietly turn a city
  // without bounds into one covering the first level.
  if (!j.contains("startLevel") || !j.contains("endLevel")) throw DataError("needs startLevel and endLevel");
  c.startLevel = ReadField<int>(j, "startLevel", 0);
  c.endLevel = ReadField<int>(j, "endLevel", 0);
  c.city = ReadField<std::string>(j, "city", "");
  c.baseReward = ReadField<int>(j, "baseReward", 0);
  c.imageSizeData = ReadPair<int, 2>(j, "imageSizeData");
  c.imagePosition = ReadPair<float, 2>(j, "imagePosition");
  c.decoName = ReadField<std::string>(j, "decoName", "");
  // Equal bounds are valid and describe a city of one level.
  if (c.endLevel < c.startLevel)
    throw DataError(fmt::format("endLevel {} is before startLevel {}", c.endLevel, c.startLevel));
  return c;
}
}  // namespace

std::optional<DataMap> DataMap::FromJson(const nlohmann::json& json, const std::string& file,
                                         std::vector<std::string>& errors) {
  auto list = json.is_object() ? json.find("dataCities") : json.end();
  // The object test comes first, so the iterator is examined only when it came from a search.
  if (!json.is_object() || list == json.end() || !list->is_array()) {
    errors.push_back(file + ": has no \"dataCities\" list");
    return std::nullopt;
  }
  DataMap map;
  for (size_t i = 0; i < list->size(); ++i) {
    try {
      map.dataCities.push_back(ReadCity((*list)[i]));
    } catch (const DataError& e) {
      // A skipped city would shift every later city's index, which is what decides the rewards.
      errors.push_back(fmt::format("{}: city {}: {}", file, i, e.what()));
      return std::nullopt;
    }
  }
  return map;
}

std::optional<DataMap> DataMap::Load(const std::string& path, std::vector<std::string>& errors) {
  return LoadDataFile<DataMap>(path, errors);
}

}  // namespace curbside
