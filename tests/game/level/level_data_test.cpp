// Reading the level, segment and city files and checking levels against their templates: every
// problem names the file, the level and the segment, and the other levels stay usable.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/resources/resources.h"
#include "engine/scene/world.h"
#include "game/level/city_data.h"
#include "game/level/level_check.h"
#include "game/level/level_components.h"
#include "game/level/level_data.h"
#include "game/level/level_reward.h"
#include "game/level/segment_data.h"
#include "test_support/temp_dir.h"
#include "test_templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace curbside;
using nlohmann::json;

namespace {
// Compares whole lines, not parts of them, so any change to the wording of a message has to be
// made in these tests too.
bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
  for (auto& l : lines)
    if (l == text) return true;
  return false;
}
}  // namespace

TEST(LevelDataFile, ReadsNamesAndNumbersAndReportsEachBadSegment) {
  // Level 1 is sound, level 2 has a good first segment followed by five with one problem each, and
  // levels 3 and 4 have no usable list. In the messages levels count from 1 and segments from 0.
  auto j = json::parse(R"({ "levelInfos": [
    { "segments": [ { "segmentType": "Start_01_NoLRS", "direction": "Straight" },
                    { "segmentType": 17, "direction": 1, "variation": "Both", "hasPackage": true,
                      "numberOfPackage": 3, "goldConfigPerPackage": 12 } ] },
    { "segments": [ { "segmentType": "Start_01_NoLRS", "direction": "Straight" },
                    { "segmentType": "MainSegement_99", "direction": "Straight" },
                    { "segmentType": "Start_01_NoLRS", "direction": "Sideways" },
                    { "segmentType": "Start_01_NoLRS" },
                    { "segmentType": "Start_01_NoLRS", "direction": "Left", "numberOfPackage": "two" },
                    { "segmentType": "Start_01_NoLRS", "direction": "Left", "hasPackage": true } ] },
    { "segments": [] },
    { "nothing": 1 } ] })");
  std::vector<std::string> errors;
  auto data = LevelData::FromJson(j, "levels.json", errors);
  ASSERT_TRUE(data);
  // Faulty levels keep their place in the list; dropping them would shift the index of every level
  // after them.
  ASSERT_EQ(data->Count(), 4);
  const auto& good = data->levelInfos[0];
  EXPECT_TRUE(good.problems.empty());
  ASSERT_EQ(good.segments.size(), 2u);
  // The first segment leaves out gold and variation, so these two lines pin the defaults.
  EXPECT_EQ(good.segments[0].goldConfigPerPackage, 10);
  EXPECT_EQ(good.segments[0].variation, Variation::Variation_01);
  // The second segment gives its type and direction as numbers: 17 and 1 are read as the enum
  // values, just as names would be.
  EXPECT_EQ(good.segments[1].segmentType, SegmentType::Connecting_01_Straight_NO_LRS);
  EXPECT_EQ(good.segments[1].direction, Direction::Right);
  EXPECT_EQ(good.segments[1].variation, Variation::Both);
  EXPECT_TRUE(good.segments[1].hasPackage);
  EXPECT_EQ(good.segments[1].numberOfPackage, 3);
  EXPECT_EQ(good.segments[1].goldConfigPerPackage, 12);
  EXPECT_TRUE(HasLine(errors, "levels.json: level 2 segment 1: unknown segmentType MainSegement_99"));
  EXPECT_TRUE(HasLine(errors, "levels.json: level 2 segment 2: unknown direction Sideways"));
  EXPECT_TRUE(HasLine(errors, "levels.json: level 2 segment 3: has no direction"));
  EXPECT_TRUE(HasLine(errors, "levels.json: level 2 segment 4: numberOfPackage has the wrong type (\"two\")"));
  EXPECT_TRUE(HasLine(errors, "levels.json: level 2 segment 5: hasPackage is set but numberOfPackage is 0"));
  EXPECT_TRUE(HasLine(errors, "levels.json: level 3: has no segments"));
  EXPECT_TRUE(HasLine(errors, "levels.json: level 4: has no \"segments\" list"));
  // The empty parcel stop is reported but does not refuse the level: it plays as a guest pick-up.
  EXPECT_EQ(data->levelInfos[1].problems.size(), 4u);
  // With four levels the valid indices are 0 to 3; an index on either side gives null rather than
  // a neighbouring level.
  EXPECT_EQ(data->Find(4), nullptr);
  EXPECT_EQ(data->Find(-1), nullptr);
}

TEST(LevelDataFile, AFileThatDoesNotParseIsReportedByName) {
  TempDir dir;
  std::filesystem::create_directories(dir / "levels");
  // The stream is a temporary, so the file is closed and on disk by the end of this statement,
  // before Load reads it.
  std::ofstream(dir / "levels" / "levels.json") << "{ \"levelInfos\": [ { \"segments\": [ ";
  // The resource root is shared by the whole process, so it is kept here and put back before the
  // first check, leaving later tests with the root they expect.
  auto root = engine::Resources::Root();
  engine::Resources::SetRoot(dir.path());
  std::vector<std::string> errors;
  auto data = LevelData::Load("levels/levels", errors);
  // No segments file was written, so this covers a file that is absent, which gets the same
  // message as one that is cut short.
  auto missing = SegmentData::Load("levels/segments", errors);
  engine::Resources::SetRoot(root);
  EXPECT_FALSE(data);
  EXPECT_FALSE(missing);
  EXPECT_TRUE(HasLine(errors, "levels.json: missing or not valid JSON"));
  EXPECT_TRUE(HasLine(errors, "segments.json: missing or not valid JSON"));
  // Valid JSON of the wrong shape is refused as well, with a message of its own.
  EXPECT_FALSE(LevelData::FromJson(json::array(), "levels.json", errors));
  EXPECT_TRUE(HasLine(errors, "levels.json: has no \"levelInfos\" list"));
}

TEST(SegmentDataFile, MapsTypeNamesToTemplates) {
  std::vector<std::string> errors;
  // One good entry among three that give no template: an unknown name, a null and a number. None
  // of them makes FromJson refuse the file.
  auto data = SegmentData::FromJson(
      json::parse(R"({ "segmentData": { "Start_01_NoLRS": "segments/Start_01_NoLRS", "Nope": "x",
                       "MainSegement_21": null, "MainSegement_22": 4 } })"),
      "segments.json", errors);
  ASSERT_TRUE(data);
  ASSERT_NE(data->TemplateFor(SegmentType::Start_01_NoLRS), nullptr);
  EXPECT_EQ(*data->TemplateFor(SegmentType::Start_01_NoLRS), "segments/Start_01_NoLRS");
  EXPECT_EQ(data->TemplateFor(SegmentType::MainSegement_21), nullptr);
  EXPECT_EQ(data->TemplateFor(SegmentType::MainSegement_22), nullptr);
  // The types end at 50, so 51 is the first value past the enum, and looking it up must give null.
  EXPECT_EQ(data->TemplateFor(static_cast<SegmentType>(51)), nullptr);
  EXPECT_TRUE(HasLine(errors, "segments.json: unknown segment type Nope"));
  EXPECT_TRUE(HasLine(errors, "segments.json: MainSegement_22: the template must be a name"));
}

// Level files may store a type as its number, so these values are part of the data format: a name
// inserted in the middle would turn existing numbers into other segments.
TEST(SegmentTypes, AllFiftyOneNamesInOrder) {
  EXPECT_EQ(ToString(SegmentType::Start_01_NoLRS), "Start_01_NoLRS");
  EXPECT_EQ(static_cast<int>(SegmentType::MainSegement_05_LRS_4Crossing_Train), 8);
  EXPECT_EQ(static_cast<int>(SegmentType::Connecting_01_Straight_NO_LRS), 17);
  EXPECT_EQ(static_cast<int>(SegmentType::Initial_Segment_01), 30);
  EXPECT_EQ(static_cast<int>(SegmentType::MainSegment_20_LRS), 34);
  EXPECT_EQ(static_cast<int>(SegmentType::MainSegement_21), 35);
  EXPECT_EQ(static_cast<int>(SegmentType::MainSegement_35), 49);
  EXPECT_EQ(static_cast<int>(SegmentType::playeable_ads_segment_1), 50);
  // Sends every value through its name and back, which fails if a name is missing or used twice.
  for (int i = 0; i < kSegmentTypeCount; ++i) {
    auto t = static_cast<SegmentType>(i);
    EXPECT_EQ(ParseSegmentType(ToString(t)), t);
  }
  EXPECT_EQ(ParseSegmentType("MainSegment_01_LRS"), std::nullopt);  // the authored spelling is kept
  EXPECT_EQ(static_cast<int>(TypeMap::PackagePoint), 4);
  EXPECT_EQ(static_cast<int>(Direction::All), 3);
  EXPECT_EQ(static_cast<int>(Variation::Both), 2);
}

// Each broken template has a single fault, and each level pairs a sound start with one or more of
// them, so every message can be traced to its cause. Nothing is built: CheckLevels gets only the
// template table and the data.
TEST(LevelCheck, FindsWhatWouldStopAJoinBeforeAnythingIsBuilt) {
  engine::World world;
  RegisterLevelComponents(world.Components());
  test_templates::Segment start;
  start.pickUp = true;
  test_templates::Define(world.GetTemplates(), "check/start", start);
  test_templates::Segment noExit;
  noExit.straightExit = false;
  test_templates::Define(world.GetTemplates(), "check/noexit", noExit);
  test_templates::Segment badTurns;
  // The route has 11 points, indices 0 to 10, so 4 is valid and 11 is the first index past the
  // end.
  badTurns.turnsStraight = {4, 11};
  test_templates::Define(world.GetTemplates(), "check/badturns", badTurns);
  test_templates::Segment noEntry;
  noEntry.entry = false;
  test_templates::Define(world.GetTemplates(), "check/noentry", noEntry);
  SegmentData segments;
  segments.Set(SegmentType::Start_01_NoLRS, "check/start");
  segments.Set(SegmentType::MainSegement_21, "check/noexit");
  segments.Set(SegmentType::MainSegement_22, "check/badturns");
  segments.Set(SegmentType::MainSegement_23, "check/noentry");
  // Mapped to a template that is never defined, whereas MainSegement_25 below has no mapping at
  // all; the two cases give different messages.
  segments.Set(SegmentType::MainSegement_24, "check/not_there");
  auto seg = [](SegmentType t, Direction d = Direction::Straight) {
    SegmentInfo s;
    s.segmentType = t;
    s.direction = d;
    return s;
  };
  LevelData levels;
  levels.levelInfos.resize(6);
  levels.levelInfos[0].segments = {seg(SegmentType::Start_01_NoLRS), seg(SegmentType::MainSegement_22)};
  // Two faulty segments in one level show that the check goes on after the first fault.
  levels.levelInfos[1].segments = {seg(SegmentType::Start_01_NoLRS), seg(SegmentType::MainSegement_21),
                                   seg(SegmentType::MainSegement_22)};
  levels.levelInfos[2].segments = {seg(SegmentType::Start_01_NoLRS), seg(SegmentType::MainSegement_23)};
  levels.levelInfos[3].segments = {seg(SegmentType::Start_01_NoLRS), seg(SegmentType::MainSegement_25)};
  levels.levelInfos[4].segments = {seg(SegmentType::Start_01_NoLRS), seg(SegmentType::MainSegement_24)};
  // A start with a Left exit falls back to its straight exit; a lone pick-up has nobody to drop.
  levels.levelInfos[5].segments = {seg(SegmentType::Start_01_NoLRS, Direction::Left),
                                   seg(SegmentType::Start_01_NoLRS)};
  std::vector<std::string> errors;
  CheckLevels(world.GetTemplates(), levels, segments, "levels.json", errors);
  EXPECT_TRUE(HasLine(errors, "levels.json: level 1 segment 1: template check/badturns: turn index 11 is outside its "
                              "route of 11 points for exit Straight"));
  EXPECT_TRUE(HasLine(errors, "levels.json: level 2 segment 1: template check/noexit has no exit anchor for Straight "
                              "nor a Straight one"));
  EXPECT_TRUE(HasLine(errors, "levels.json: level 3 segment 1: template check/noentry has no entry anchor for exit "
                              "Straight"));
  EXPECT_TRUE(HasLine(errors, "levels.json: level 4 segment 1: unknown template MainSegement_25"));
  EXPECT_TRUE(HasLine(errors, "levels.json: level 5 segment 1: template check/not_there is missing or does not parse"));
  // Problems are also kept on the level itself, not only in the shared error list.
  EXPECT_EQ(levels.levelInfos[1].problems.size(), 2u);  // its missing exit and the bad turn index
  // The streamed front() is evaluated only when the check fails, which is when the list has an
  // entry; on an empty list it is never reached.
  EXPECT_TRUE(levels.levelInfos[5].problems.empty()) << levels.levelInfos[5].problems.front();
}

TEST(CityTable, FirstCityWhoseRangeHoldsTheLevelIndex) {
  std::vector<std::string> errors;
  auto map = DataMap::FromJson(json::parse(R"({ "dataCities": [
      { "cityId": 0, "startLevel": 0, "endLevel": 4, "city": "A", "baseReward": 20,
        "imageSizeData": [256, 128], "imagePosition": [1.5, 2], "decoName": "EgyptDeco" },
      { "cityId": 1, "startLevel": 3, "endLevel": 9, "city": "B", "baseReward": 30 } ] })"),
                               "cities.json", errors);
  ASSERT_TRUE(map) << errors.front();
  // The argument is a level number counted from 1, while the city ranges hold indices from 0, so
  // level 1 is looked up as index 0.
  EXPECT_EQ(map->CityIndexForLevel(1), 0);
  EXPECT_EQ(map->CityIndexForLevel(5), 0);  // index 4: both hold it, the first wins
  EXPECT_EQ(map->CityIndexForLevel(6), 1);
  // Index 9 is the end of city 1's range, which is inclusive; level 11 is index 10 and has no
  // city.
  EXPECT_EQ(map->CityIndexForLevel(10), 1);
  EXPECT_EQ(map->CityIndexForLevel(11), -1);
  EXPECT_EQ(map->CityIndexForLevel(0), -1);
  EXPECT_EQ(map->dataCities[0].imageSizeData[1], 128);
  EXPECT_FLOAT_EQ(map->dataCities[0].imagePosition[0], 1.5f);
  EXPECT_EQ(map->dataCities[0].decoName, "EgyptDeco");

  // A reversed range refuses the whole table, unlike a bad level, which is only marked while the
  // rest of its file stays usable.
  EXPECT_FALSE(DataMap::FromJson(json::parse(R"({ "dataCities": [ { "startLevel": 5, "endLevel": 2 } ] })"),
                                 "cities.json", errors));
  EXPECT_TRUE(HasLine(errors, "cities.json: city 0: endLevel 2 is before startLevel 5"));
}

// A delivery pays the city's base reward plus a share that grows through the city, times a
// random factor in [0.9, 1.2]; a level no city covers pays nothing and says why.
TEST(DeliveryRewardTest, BaseRewardPlusARandomShareOfTheWayThroughTheCity) {
  std::vector<std::string> errors;
  auto map = DataMap::FromJson(json::parse(R"({ "dataCities": [
      { "startLevel": 0, "endLevel": 0, "city": "A", "baseReward": 40 },
      { "startLevel": 10, "endLevel": 19, "city": "B", "baseReward": 100 } ] })"),
                               "cities.json", errors);
  ASSERT_TRUE(map) << errors.front();
  // The fixed seed makes the draws repeatable. The generator runs on from row to row, so adding or
  // reordering rows can change what later ones draw.
  engine::Random random(7);
  // The bounds come from cutting off fractions at each step. For level 15 the share is 400 / 19 =
  // 21, and 0.9 and 1.2 times that are 18.9 and 25.2, giving 118 and 125. For level 20 it is 900 /
  // 19 = 47, giving 42.3 and 56.4, hence 142 and 156.
  struct Case {
    int level, low, high;
  } cases[] = {
      {1, 40, 40},     // endLevel 0: no share
      {11, 100, 100},  // the city's first level pays exactly the base
      {15, 118, 125},  // index 14: share 100 * 4 / 19 = 21, base + [0.9, 1.2] * 21
      {20, 142, 156},  // index 19: share 47
  };
  for (const auto& c : cases) {
    // Starts far above any reward in the table, so the first draw replaces it.
    int lowest = 1 << 30, highest = 0;
    for (int i = 0; i < 400; ++i) {
      int r = DeliveryReward(*map, c.level, random);
      lowest = std::min(lowest, r);
      highest = std::max(highest, r);
    }
    // Both ends must really be drawn, not merely respected. For level 15 only factors below about
    // 0.905 give 118, so far fewer draws or another seed could miss it.
    EXPECT_EQ(lowest, c.low) << "level " << c.level;
    EXPECT_EQ(highest, c.high) << "level " << c.level;
  }
  // The capture has to exist before the call to catch its message. Level 21 is index 20, one past
  // the last city's range.
  engine::LogCapture log;
  EXPECT_EQ(DeliveryReward(*map, 21, random), 0);
  EXPECT_TRUE(log.Contains("no city covers level 21"));
}
