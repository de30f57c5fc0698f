/*
 * Turns the "segmentData" object of a parsed JSON file into a table indexed by segment type, and
 * answers lookups in it. A bad entry adds a message to errors and is skipped, so a caller can get
 * a table and errors together; only a missing table gives nullopt.
 */
#include "game/level/segment_data.h"

#include "engine/resources/resources.h"
#include "game/level/level_data.h"

namespace curbside {

const std::string* SegmentData::TemplateFor(SegmentType type) const {
  int i = static_cast<int>(type);
  // Guards the array index against an enum value cast from an out-of-range number.
  if (i < 0 || i >= kSegmentTypeCount) return nullptr;
  const auto& name = segmentData[static_cast<size_t>(i)];
  return name.empty() ? nullptr : &name;
}

std::optional<SegmentData> SegmentData::FromJson(const nlohmann::json& json, const std::string& file,
                                                 std::vector<std::string>& errors) {
  auto map = json.is_object() ? json.find("segmentData") : json.end();
  if (!json.is_object() || map == json.end() || !map->is_object()) {
    errors.push_back(file + ": has no \"segmentData\" table");
    return std::nullopt;
  }
  SegmentData data;
  for (auto& [key, value] : map->items()) {
    auto type = ParseSegmentType(key);
    if (!type) {
      errors.push_back(file + ": unknown segment type " + key);
      continue;
    }
    // An explicit null means "no template" and is no error, while an empty string is reported.
    if (value.is_null()) continue;
    if (!value.is_string() || value.get<std::string>().empty()) {
      errors.push_back(file + ": " + key + ": the template must be a name");
      continue;
    }
    data.Set(*type, value.get<std::string>());
  }
  return data;
}

std::optional<SegmentData> SegmentData::Load(const std::string& path, std::vector<std::string>& errors) {
  return LoadDataFile<SegmentData>(path, errors);
}

}  // namespace curbside
