#pragma once
// The shipped levels: an ordered list of road segments per level, read from "levels/levels.json".
//
//   { "levelInfos": [ { "segments": [ { "segmentType": "Start_01_NoLRS", "direction": "Straight",
//       "variation": "Variation_01", "hasPackage": false, "numberOfPackage": 0,
//       "goldConfigPerPackage": 10 }, ... ] }, ... ] }
//
// Enumerations are written by name (their numbers are accepted too). "segmentType" and "direction"
// are required; the other fields default as in SegmentInfo. Every problem is reported as
// "<file>: level <number> segment <index>: <what>", with the level counted from 1 as the player
// sees it and the segment from 0 in driving order. Read-only at run time; main thread only.
#include "game/data/data_fields.h"
#include "game/level/level_types.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace curbside {

// Limits far above the shipped levels (10 segments, 6 parcels, 29 a parcel) that keep a damaged
// file from stalling the build or overflowing the reward.
inline constexpr int kMaxSegmentsPerLevel = 200;
inline constexpr int kMaxPackagesPerSegment = 100;
inline constexpr int kMaxGoldPerPackage = 1000000;

struct SegmentInfo {
  SegmentType segmentType = SegmentType::Start_01_NoLRS;
  Direction direction = Direction::Straight;
  Variation variation = Variation::Variation_01;
  bool hasPackage = false;
  int numberOfPackage = 0;
  int goldConfigPerPackage = 10;  // cash value of each parcel of this segment
};

struct LevelInfo {
  std::vector<SegmentInfo> segments;
  // Not authored: what loading and checking found wrong with this level, one line each. A level
  // with problems is reported and not built.
  std::vector<std::string> problems;
};

struct LevelData {
  std::vector<LevelInfo> levelInfos;  // index = level number - 1

  int Count() const { return static_cast<int>(levelInfos.size()); }
  // The level at a 0-based index, or nullptr outside the list.
  const LevelInfo* Find(int index) const;

  // Reads the file's tree. A malformed segment is reported and leaves its level with problems; a
  // malformed top level gives nothing. `file` labels the messages ("levels.json").
  static std::optional<LevelData> FromJson(const nlohmann::json& json, const std::string& file,
                                           std::vector<std::string>& errors);
  // Loads a resource path ("levels/levels"). Nothing when the file is missing or does not parse.
  static std::optional<LevelData> Load(const std::string& path, std::vector<std::string>& errors);
};

}  // namespace curbside
