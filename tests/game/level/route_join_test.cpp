// Joining segment copies end to start and their routes into one, and what happens when a level
// cannot be joined.
#include "engine/core/log.h"
#include "engine/store/data_folder.h"
#include "game/level/polyline.h"
#include "level_fixture.h"
#include "test_templates.h"

#include <fmt/format.h>

using namespace curbside;

namespace {
// Tests fill these two tables first and then pass them to MakeDirector: `segments` maps a segment
// type to a template name, and `levels` lists the types that each level joins.
struct RouteJoin : LevelFixture {
  SegmentData segments;
  LevelData levels;

  // Does two things at once: it maps the type to the template in `segments` and returns the entry
  // to put in a level's segment list.
  SegmentInfo Use(SegmentType type, const std::string& templateName, Direction dir = Direction::Straight) {
    segments.Set(type, templateName);
    SegmentInfo s;
    s.segmentType = type;
    s.direction = dir;
    return s;
  }
  // Two one-segment levels, `damaged` (1 or 2) with a reader's problem that stops its build.
  void MakeTwoLevelsOneDamaged(int damaged) {
    test_templates::Segment s;
    s.pickUp = true;
    LevelInfo info;
    info.segments = {Use(SegmentType::Start_01_NoLRS, test_templates::Define(world->GetTemplates(), "test/only", s))};
    LevelInfo broken;
    // The damaged level has the same valid segment as the good one, so only the recorded problem
    // can stop its build.
    broken.segments = info.segments;
    broken.problems = {fmt::format("levels.json: level {} segment 0: unknown template X", damaged)};
    levels.levelInfos = damaged == 1 ? std::vector<LevelInfo>{broken, info} : std::vector<LevelInfo>{info, broken};
    MakeDirector(levels, segments);
  }
};
}  // namespace

// The first route has 20 points, so its turn stays at 2 while the second route's turns 3 and 5
// become 20 + 3 = 23 and 20 + 5 = 25.
TEST_F(RouteJoin, TurnIndicesAreOffsetByThePointsBeforeThemAndPointsAreShifted) {
  test_templates::Segment first;
  first.pickUp = true;
  first.points = 20;
  first.length = 38;
  first.turnsStraight = {2};
  first.normalX = 100;  // authored away from the origin: the route is shifted back onto the copy
  test_templates::Segment second;
  second.points = 10;
  second.turnsStraight = {3, 5};
  // The offset differs from the first segment's 100 in size and sign, so each route has to be
  // shifted by its own amount.
  second.normalX = -40;
  LevelInfo info;
  info.segments = {Use(SegmentType::Start_01_NoLRS, test_templates::Define(world->GetTemplates(), "test/first", first)),
                   Use(SegmentType::Connecting_01_Straight_NO_LRS, test_templates::Define(world->GetTemplates(), "test/second", second))};
  levels.levelInfos = {info};
  MakeDirector(levels, segments);
  ASSERT_TRUE(Build(0));

  EXPECT_EQ(car->turnPoints, (std::vector<int>{2, 23, 25}));
  EXPECT_EQ(level->RouteTurns(), car->turnPoints);
  // 20 + 10 points with nothing merged: points 19 and 20 both lie at the joint, at z 38. Dropping
  // one of them would put the turn indices of the second segment off by one.
  ASSERT_EQ(car->lineRenderer.size(), 30u);
  EXPECT_NEAR(glm::distance(car->lineRenderer[0], glm::vec3(0, 0.1f, 0)), 0, 1e-5);
  EXPECT_NEAR(glm::distance(car->lineRenderer[19], glm::vec3(0, 0.1f, 38)), 0, 1e-4);
  // The second copy's entry lands on the first's exit; its route starts there.
  EXPECT_NEAR(glm::distance(level->GetMaps()[1]->gameObject().transform().Position(), glm::vec3(0, 0, 38)), 0, 1e-5);
  EXPECT_NEAR(glm::distance(car->lineRenderer[20], glm::vec3(0, 0.1f, 38)), 0, 1e-4);
  // The first segment is 38 long and the second has the default length of 40, so the route ends at
  // z 78.
  EXPECT_NEAR(glm::distance(car->lineRenderer[29], glm::vec3(0, 0.1f, 78)), 0, 1e-4);
  EXPECT_EQ(level->newLine->points, car->lineRenderer);
  // Once the routes are joined into newLine, the lines of the separate segments are hidden.
  for (auto& h : level->GetListLine()) EXPECT_FALSE(h->Shown());
  EXPECT_TRUE(car->gameObject().ActiveSelf());
}

TEST_F(RouteJoin, VehicleWaitsATenthOfASecondForItsRoute) {
  test_templates::Segment s;
  s.pickUp = true;
  LevelInfo info;
  info.segments = {Use(SegmentType::Start_01_NoLRS, test_templates::Define(world->GetTemplates(), "test/one", s))};
  levels.levelInfos = {info};
  MakeDirector(levels, segments);
  // GenerateSegment is called directly so that the test can step through the wait itself: at 0.08
  // s the route is still missing, at 0.13 s it has arrived.
  ASSERT_TRUE(level->GenerateSegment(0));
  EXPECT_FALSE(car->gameObject().ActiveSelf());
  world->StepSeconds(0.08);
  EXPECT_TRUE(car->lineRenderer.empty());
  world->StepSeconds(0.05);
  EXPECT_EQ(car->lineRenderer.size(), 11u);
  EXPECT_TRUE(car->gameObject().ActiveSelf());
}

TEST_F(RouteJoin, FirstSegmentWithoutItsExitUsesTheStraightExit) {
  test_templates::Segment start;
  start.pickUp = true;  // only a straight exit
  test_templates::Segment next;
  LevelInfo info;
  // The level asks for the left exit, which this template lacks. The build must fall back to the
  // straight exit, 40 ahead, and not fail.
  info.segments = {Use(SegmentType::Start_01_NoLRS, test_templates::Define(world->GetTemplates(), "test/straightonly", start), Direction::Left),
                   Use(SegmentType::Connecting_01_Straight_NO_LRS, test_templates::Define(world->GetTemplates(), "test/next", next))};
  levels.levelInfos = {info};
  MakeDirector(levels, segments);
  ASSERT_TRUE(Build(0)) << level->LastError();
  EXPECT_NEAR(glm::distance(level->GetMaps()[1]->gameObject().transform().Position(), glm::vec3(0, 0, 40)), 0, 1e-5);
}

TEST_F(RouteJoin, TurnListsAreReadCrosswiseForLeftAndRight) {
  test_templates::Segment s;
  // Each list holds a different number, so the result tells which list was read: Left gives 3 from
  // turnsRight, and Right gives 2 from turnsLeft. All reads the straight list.
  s.turnsStraight = {1};
  s.turnsLeft = {2};
  s.turnsRight = {3};
  test_templates::Define(world->GetTemplates(), "test/lists", s);
  auto* copy = world->GetTemplates().Instantiate(scene(), "test/lists");
  auto* m = copy->GetComponent<MainSegmentControl>();
  m->SetEnd(Direction::Left);
  EXPECT_EQ(m->GetTurnCoordinates(), std::vector<int>{3});
  m->SetEnd(Direction::Right);
  EXPECT_EQ(m->GetTurnCoordinates(), std::vector<int>{2});
  m->SetEnd(Direction::Straight);
  EXPECT_EQ(m->GetTurnCoordinates(), std::vector<int>{1});
  m->SetEnd(Direction::All);
  EXPECT_EQ(m->GetTurnCoordinates(), std::vector<int>{1});
}

TEST_F(RouteJoin, MissingEntryAnchorStopsTheBuildAndLeavesNothing) {
  test_templates::Segment start;
  start.pickUp = true;
  test_templates::Segment broken;
  // The fault is in the second segment, after a valid first one, so the checks below also cover
  // what the first segment would have left behind.
  broken.entry = false;
  LevelInfo info;
  info.segments = {Use(SegmentType::Start_01_NoLRS, test_templates::Define(world->GetTemplates(), "test/start", start)),
                   Use(SegmentType::Connecting_01_Straight_NO_LRS, test_templates::Define(world->GetTemplates(), "test/noentry", broken))};
  levels.levelInfos = {info};
  MakeDirector(levels, segments);
  engine::LogCapture log;
  EXPECT_FALSE(Build(0));
  // The message counts levels from 1 but segments from 0, so index 0 of the level list reads as
  // "level 1" and the second segment as "segment 1".
  EXPECT_EQ(level->LastError(), "levels.json: level 1 segment 1: template test/noentry has no entry anchor for exit Straight");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, level->LastError()));
  // Destroyed objects are removed only at the flush, so the children are counted after it.
  scene().FlushDestroyed();
  EXPECT_EQ(level->tranMaps->ChildCount(), 0);
  EXPECT_TRUE(level->GetMaps().empty());
  EXPECT_TRUE(level->listTranStopGuest.empty());
  EXPECT_EQ(level->GetCountGuestPlaced(), 0);
  EXPECT_FALSE(car->gameObject().ActiveSelf());
  EXPECT_TRUE(car->lineRenderer.empty());
}

TEST_F(RouteJoin, ResetMapDestroysTheCopiesAndCancelsThePendingRoute) {
  test_templates::Segment s;
  s.pickUp = true;
  LevelInfo info;
  info.segments = {Use(SegmentType::Start_01_NoLRS, test_templates::Define(world->GetTemplates(), "test/a", s)),
                   Use(SegmentType::Connecting_01_Straight_NO_LRS, test_templates::Define(world->GetTemplates(), "test/b", test_templates::Segment{}))};
  levels.levelInfos = {info};
  MakeDirector(levels, segments);
  ASSERT_TRUE(level->GenerateSegment(0));
  // Handles are kept because they can still be asked about the copies after these are gone, when a
  // reference would dangle.
  auto first = level->GetMaps()[0]->gameObject().GetHandle();
  auto second = level->GetMaps()[1]->gameObject().GetHandle();
  // Called before any time has passed, so the route handover is still pending and has to be
  // cancelled.
  level->ResetMap();
  EXPECT_TRUE(level->GetMaps().empty());
  EXPECT_TRUE(first->IsDestroying());
  EXPECT_TRUE(second->IsDestroying());
  // Long enough for the marked copies to be removed and for the tenth of a second to pass at which
  // the cancelled route would have arrived.
  world->StepSeconds(0.2);
  EXPECT_FALSE(first.Valid());
  EXPECT_FALSE(second.Valid());
  EXPECT_TRUE(car->lineRenderer.empty());  // the route of a cleared map is never handed over
}

TEST_F(RouteJoin, LevelFaultsAreReportedWithFileLevelAndSegment) {
  test_templates::Segment s;
  s.pickUp = true;
  // The template has a name and nothing else, so it can be instantiated but has no
  // MainSegmentControl.
  world->GetTemplates().Define("test/nocontrol", {{"name", "Bare"}});
  LevelInfo missing;
  SegmentInfo absent;
  // This type is never mapped to a template, so the error shows the type's own name as the unknown
  // template.
  absent.segmentType = SegmentType::MainSegement_21;
  missing.segments = {absent};
  LevelInfo bare;
  bare.segments = {Use(SegmentType::MainSegement_22, "test/nocontrol")};
  LevelInfo empty;
  // One fault per level: an unmapped type, a template without its control, and no segments at all.
  levels.levelInfos = {missing, bare, empty};
  MakeDirector(levels, segments);

  engine::LogCapture log;
  EXPECT_FALSE(Build(0));
  EXPECT_EQ(level->LastError(), "levels.json: level 1 segment 0: unknown template MainSegement_21");
  EXPECT_FALSE(Build(1));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Thiếu MainSegmentControl trên segment!"));
  EXPECT_EQ(level->LastError(), "levels.json: level 2 segment 0: template test/nocontrol has no MainSegmentControl");
  EXPECT_FALSE(Build(2));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Không có segment nào để tạo!"));
  // Indices outside the list must fail with a message and not read past it; index 57 is reported
  // as level 58.
  EXPECT_FALSE(Build(57));
  EXPECT_EQ(level->LastError(), "levels.json: level 58 does not exist (3 levels)");
  EXPECT_FALSE(Build(-1));
  EXPECT_FALSE(car->gameObject().ActiveSelf());
}

TEST_F(RouteJoin, InitDataPlaysALoadableLevelForADamagedOneAndKeepsTheSavedLevel) {
  MakeTwoLevelsOneDamaged(/*damaged=*/2);
  struct Row {
    int saved;
    const char* logged;
  };
  // Two rows name levels that do not exist, above and below the range, and one names a level that
  // exists but is damaged. The last text is only the beginning of its message, which is enough for
  // Contains.
  for (Row row : {Row{57, "Level 57 cannot be built (levels.json: level 57 does not exist (2 levels)); playing level 1"},
                  Row{2, "Level 2 cannot be built (levels.json: level 2 segment 0: unknown template X); playing level 1"},
                  Row{-3, "Level -3 cannot be built (levels.json: level -3 does not exist"}}) {
    SCOPED_TRACE(row.saved);
    level->ResetMap();
    // Each row starts from a record saved at row.saved (as a win there leaves it).
    gm->PlayLevelInstead(row.saved, /*winsSave=*/true);
    // With winsSave true this takes row.saved into the record, even for 57 or -3, so the fallback
    // starts from a saved level that cannot be played.
    gm->LevelAdvanced();
    engine::LogCapture log;
    level->InitData();
    world->StepSeconds(0.2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, row.logged));
    EXPECT_EQ(level->BuiltLevel(), 0);
    EXPECT_EQ(gm->GetPlayerData().currentLevel, 1);
    // rfind with position 0 matches only at the very start, so this checks that the error begins
    // with "Level ".
    EXPECT_EQ(level->LastError().rfind("Level ", 0), 0u) << "the reason stays up for the screen";
    // The fallback is played, never saved: the record keeps the player's level.
    EXPECT_EQ(gm->SavedLevel(), row.saved);
    ASSERT_TRUE(gm->SaveData());
    // Looks into the save data as well, since writing the fallback's level there would lose the
    // player's place.
    EXPECT_EQ(world->Data().Save().Find("UserDataSave")->at("currentLevel"), row.saved);
    EXPECT_EQ(car->lineRenderer.size(), 11u);
  }
}

TEST_F(RouteJoin, WinsOnAFallbackAboveTheSavedLevelDoNotMoveIt) {
  // Level 1 is damaged, so a player saved there plays level 2 instead; winning it must not save
  // level 3, a level the player never reached.
  MakeTwoLevelsOneDamaged(/*damaged=*/1);
  level->InitData();
  world->StepSeconds(0.2);
  ASSERT_EQ(gm->GetPlayerData().currentLevel, 2);
  // Sets the level by hand as wins on the fallback would, twice, because a guard that held only
  // for the first win would let 4 through. The saved level stays 1 both times.
  for (int next : {3, 4}) {
    gm->GetPlayerData().currentLevel = next;
    gm->LevelAdvanced();
    EXPECT_EQ(gm->SavedLevel(), 1);
  }
  ASSERT_TRUE(gm->SaveData());
  EXPECT_EQ(world->Data().Save().Find("UserDataSave")->at("currentLevel"), 1);
}

TEST_F(RouteJoin, StartBuildsThePlayersLevelOnItsFirstFrame) {
  test_templates::Segment s;
  s.pickUp = true;
  LevelInfo info;
  info.segments = {Use(SegmentType::Start_01_NoLRS, test_templates::Define(world->GetTemplates(), "test/start2", s))};
  // Both levels are the same, so only the index tells them apart: the player's level 2 has to
  // build index 1.
  levels.levelInfos = {info, info};
  MakeDirector(levels, segments);
  // Has to be set before the first frame is stepped, since that is when the director starts and
  // builds the level.
  level->initOnStart = true;
  gm->GetPlayerData().currentLevel = 2;
  engine::LogCapture log;
  world->StepSeconds(0.2);
  EXPECT_TRUE(log.Contains("GenerateSegment: 1"));
  EXPECT_TRUE(log.Contains("total checkpoint:0"));
  EXPECT_EQ(level->BuiltLevel(), 1);
  EXPECT_TRUE(car->gameObject().ActiveSelf());
}
