/*
 * Converts the level enumerations to and from the names used in level files. Each enumeration has
 * one table in which a name's position is its numeric value, and both directions share it: NameOf
 * indexes the table, Parse searches it. A new or moved enumerator therefore needs the same change
 * in its table.
 */
#include "game/level/level_types.h"

namespace curbside {
namespace {
// The spellings, "Segement" included, are matched exactly against the level files, so correcting
// one here would make files that use it fail to parse. Order matters as well:
// "MainSegement_01_LRS" is at position 4 and so stands for value 4.
constexpr std::array<std::string_view, kSegmentTypeCount> kSegmentTypeNames = {
    "Start_01_NoLRS",
    "Start_02_NoLRS",
    "Start_03_NoLRS",
    "Start_04_NoLRS_Water",
    "MainSegement_01_LRS",
    "MainSegment_02_LRS",
    "MainSegment_03_LRS",
    "MainSegement_04_LRS_4Crossing",
    "MainSegement_05_LRS_4Crossing_Train",
    "MainSegement_06_LRS_Zebra",
    "MainSegement_07_LRS",
    "MainSegement_08_LRS",
    "MainSegement_09_LRS_Merge",
    "MainSegement_10_Merge_Hori",
    "MainSegement_11_No_LRS_3Lane",
    "MainSegement_12_LRS_Circle",
    "MainSegment_13_No_LRS_Bridge",
    "Connecting_01_Straight_NO_LRS",
    "Connecting_02_LR",
    "Connecting_03_LR_1Cross",
    "Connecting_04_NO_LRS_2Cross",
    "Connecting_05_Blend_LR",
    "Connecting_06_FlyOver_LR",
    "Connecting_07_NO_LRS_Overpass",
    "MainSegement_14_LRS_2WayBridge",
    "MainSegement_15_LRS_3Lane",
    "MainSegement_16_LRS_Circle",
    "MainSegement_17_3Lane_Hori",
    "MainSegement_18_EasyVar",
    "MainSegement_19_3Lane_Easy",
    "Initial_Segment_01",
    "Initial_Segment_02",
    "Initial_Segment_03",
    "Initial_Segment_04_Usable",
    "MainSegment_20_LRS",
    "MainSegement_21",
    "MainSegement_22",
    "MainSegement_23",
    "MainSegement_24",
    "MainSegement_25",
    "MainSegement_26",
    "MainSegement_27",
    "MainSegement_28",
    "MainSegement_29",
    "MainSegement_30",
    "MainSegement_31",
    "MainSegement_32",
    "MainSegement_33",
    "MainSegement_34",
    "MainSegement_35",
    "playeable_ads_segment_1",
};
constexpr std::array<std::string_view, 4> kDirectionNames = {"Left", "Right", "Straight", "All"};
constexpr std::array<std::string_view, 3> kVariationNames = {"Variation_01", "Variation_02", "Both"};
constexpr std::array<std::string_view, 5> kTypeMapNames = {"PickUpPoint", "CheckPoint", "DropOffPoint", "None",
                                                           "PackagePoint"};

template <size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, int value) {
  // A value cast from a bad number gives "?" instead of reading past the table; for Direction, 3
  // gives "All" and 4 gives "?".
  if (value < 0 || value >= static_cast<int>(N)) return "?";
  return names[static_cast<size_t>(value)];
}

// Compares whole names, case included, and returns nothing when none fits, leaving the caller to
// report it. "Straight" is found at position 2 and becomes Direction value 2.
template <class E, size_t N>
std::optional<E> Parse(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}
}  // namespace

std::string_view ToString(SegmentType t) { return NameOf(kSegmentTypeNames, static_cast<int>(t)); }
std::string_view ToString(Direction d) { return NameOf(kDirectionNames, static_cast<int>(d)); }
std::string_view ToString(Variation v) { return NameOf(kVariationNames, static_cast<int>(v)); }
// TypeMap is only turned into text here; it has no parser beside the three below.
std::string_view ToString(TypeMap t) { return NameOf(kTypeMapNames, static_cast<int>(t)); }

std::optional<SegmentType> ParseSegmentType(std::string_view name) { return Parse<SegmentType>(kSegmentTypeNames, name); }
std::optional<Direction> ParseDirection(std::string_view name) { return Parse<Direction>(kDirectionNames, name); }
std::optional<Variation> ParseVariation(std::string_view name) { return Parse<Variation>(kVariationNames, name); }

}  // namespace curbside
