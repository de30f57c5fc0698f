#include "game/level/level_data.h"

#include "engine/resources/resources.h"

#include <fmt/format.h>


namespace curbside {

// Checking both ends here lets callers pass a computed index, such as level number minus one, and
// test for nullptr.
const LevelInfo* LevelData::Find(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &levelInfos[static_cast<size_t>(index)];
}


namespace {
SegmentInfo ReadSegment(const nlohmann::json& j) {
  if (!j.is_object()) throw DataError("is not an object");
  SegmentInfo s;
  if (!j.contains("segmentType")) throw DataError("has no segmentType");
  if (!j.contains("direction")) throw DataError("has no direction");
  s.segmentType = ReadEnum<SegmentType>(j, "segmentType", kSegmentTypeCount, ParseSegmentType, s.segmentType);
  s.direction = ReadEnum<Direction>(j, "direction", 4, ParseDirection, s.direction);
  s.variation = ReadEnum<Variation>(j, "variation", 3, ParseVariation, s.variation);
  s.hasPackage = ReadField<bool>(j, "hasPackage", s.hasPackage);
  s.numberOfPackage = ReadField<int>(j, "numberOfPackage", s.numberOfPackage);
  s.goldConfigPerPackage = ReadField<int>(j, "goldConfigPerPackage", s.goldConfigPerPackage);
  if (s.numberOfPackage < 0) throw DataError(fmt::format("numberOfPackage {} is negative", s.numberOfPackage));
  // Each parcel is an object on the car's stack; a count beyond what a stop can hold is damage.
  if (s.numberOfPackage > kMaxPackagesPerSegment)
    throw DataError(fmt::format("numberOfPackage {} is more than {}", s.numberOfPackage, kMaxPackagesPerSegment));
  if (s.goldConfigPerPackage < 0 || s.goldConfigPerPackage > kMaxGoldPerPackage)
    throw DataError(fmt::format("goldConfigPerPackage {} is not from 0 to {}", s.goldConfigPerPackage, kMaxGoldPerPackage));
  return s;
}
}  // namespace

std::optional<LevelData> LevelData::FromJson(const nlohmann::json& json, const std::string& file,
                                             std::vector<std::string>& errors) {
  auto levels = json.is_object() ? json.find("levelInfos") : json.end();
  if (!json.is_object() || levels == json.end() || !levels->is_array()) {
    errors.push_back(file + ": has no \"levelInfos\" list");
    return std::nullopt;
  }
  LevelData data;
  for (size_t li = 0; li < levels->size(); ++li) {
    const auto& lj = (*levels)[li];
    LevelInfo info;
    std::string where = fmt::format("{}: level {}", file, li + 1);
    auto segs = lj.is_object() ? lj.find("segments") : lj.end();
    if (!lj.is_object() || segs == lj.end() || !segs->is_array()) {
      info.problems.push_back(where + ": has no \"segments\" list");
    } else {
      // Every segment is a built copy of a template: a level of a million of them would stall
      // the game for minutes while it builds, with nothing to show for it.
      if (segs->size() > static_cast<size_t>(kMaxSegmentsPerLevel))
        info.problems.push_back(fmt::format("{}: has {} segments, more than {}", where, segs->size(), kMaxSegmentsPerLevel));
      for (size_t si = 0; si < segs->size() && si < static_cast<size_t>(kMaxSegmentsPerLevel); ++si) {
        try {
          info.segments.push_back(ReadSegment((*segs)[si]));
          // A parcel stop with no parcels builds as a guest pick-up, as every pick-up with no
          // parcels does; the author still hears of it, but the level is not refused for it.
          if (const auto& seg = info.segments.back(); seg.hasPackage && seg.numberOfPackage == 0)
            errors.push_back(fmt::format("{} segment {}: hasPackage is set but numberOfPackage is 0", where, si));
        } catch (const DataError& e) {
          info.problems.push_back(fmt::format("{} segment {}: {}", where, si, e.what()));
        }
      }
      if (segs->empty()) info.problems.push_back(where + ": has no segments");
    }
    errors.insert(errors.end(), info.problems.begin(), info.problems.end());
    data.levelInfos.push_back(std::move(info));
  }
  return data;
}

std::optional<LevelData> LevelData::Load(const std::string& path, std::vector<std::string>& errors) {
  return LoadDataFile<LevelData>(path, errors);
}

}  // namespace curbside
