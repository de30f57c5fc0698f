#pragma once
// The enumerations of level data and segment roles, with their authored names. Values are stored
// by number in code and by name in the asset files; both directions are here.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace curbside {

// Labels of the segment templates. The names only label templates: nothing branches on a type.
enum class SegmentType : int {
  Start_01_NoLRS = 0,
  Start_02_NoLRS,
  Start_03_NoLRS,
  Start_04_NoLRS_Water,
  MainSegement_01_LRS,
  MainSegment_02_LRS,
  MainSegment_03_LRS,
  MainSegement_04_LRS_4Crossing,
  MainSegement_05_LRS_4Crossing_Train,
  MainSegement_06_LRS_Zebra,
  MainSegement_07_LRS,
  MainSegement_08_LRS,
  MainSegement_09_LRS_Merge,
  MainSegement_10_Merge_Hori,
  MainSegement_11_No_LRS_3Lane,
  MainSegement_12_LRS_Circle,
  MainSegment_13_No_LRS_Bridge,
  Connecting_01_Straight_NO_LRS,
  Connecting_02_LR,
  Connecting_03_LR_1Cross,
  Connecting_04_NO_LRS_2Cross,
  Connecting_05_Blend_LR,
  Connecting_06_FlyOver_LR,
  Connecting_07_NO_LRS_Overpass,
  MainSegement_14_LRS_2WayBridge,
  MainSegement_15_LRS_3Lane,
  MainSegement_16_LRS_Circle,
  MainSegement_17_3Lane_Hori,
  MainSegement_18_EasyVar,
  MainSegement_19_3Lane_Easy,
  Initial_Segment_01,
  Initial_Segment_02,
  Initial_Segment_03,
  Initial_Segment_04_Usable,
  MainSegment_20_LRS,
  MainSegement_21,
  MainSegement_22,
  MainSegement_23,
  MainSegement_24,
  MainSegement_25,
  MainSegement_26,
  MainSegement_27,
  MainSegement_28,
  MainSegement_29,
  MainSegement_30,
  MainSegement_31,
  MainSegement_32,
  MainSegement_33,
  MainSegement_34,
  MainSegement_35,
  playeable_ads_segment_1,
};
inline constexpr int kSegmentTypeCount = 51;

// The way the road leaves a segment.
enum class Direction : int { Left = 0, Right = 1, Straight = 2, All = 3 };
enum class Variation : int { Variation_01 = 0, Variation_02 = 1, Both = 2 };
// The role the level director gives a segment copy.
enum class TypeMap : int { PickUpPoint = 0, CheckPoint = 1, DropOffPoint = 2, None = 3, PackagePoint = 4 };

std::string_view ToString(SegmentType t);
std::string_view ToString(Direction d);
std::string_view ToString(Variation v);
std::string_view ToString(TypeMap t);

// Authored names back to values; nothing for a name that is not one of them.
std::optional<SegmentType> ParseSegmentType(std::string_view name);
std::optional<Direction> ParseDirection(std::string_view name);
std::optional<Variation> ParseVariation(std::string_view name);

}  // namespace curbside
