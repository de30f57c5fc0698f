#pragma once
// Which template builds each segment type, read from "levels/segments.json":
//
//   { "segmentData": { "Start_01_NoLRS": "segments/Start_01_NoLRS", ... } }
//
// Keys are SegmentType names; values are template names for engine::Templates (the file
// "templates/<name>.json"). A type without an entry has no template. Main thread only.
#include "game/level/level_types.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace curbside {

struct SegmentData {
  // Indexed by the numeric value of SegmentType; empty = no template.
  std::array<std::string, kSegmentTypeCount> segmentData;

  // The template name for a type, or nullptr when the type has none.
  const std::string* TemplateFor(SegmentType type) const;
  void Set(SegmentType type, std::string templateName) { segmentData[static_cast<size_t>(type)] = std::move(templateName); }

  static std::optional<SegmentData> FromJson(const nlohmann::json& json, const std::string& file,
                                             std::vector<std::string>& errors);
  static std::optional<SegmentData> Load(const std::string& path, std::vector<std::string>& errors);
};

}  // namespace curbside
