/*
 * Drives the game through its states and the director through NextLevel and Restart, then checks
 * what reaches the screens, the player data and the save file. The fixture registers a recorder in
 * place of the real screens, so the order of its calls can be compared as a list of names. Level
 * numbers in the player data and the save count from 1, while Build and BuiltLevel use an index
 * from 0. Saves are written on another thread, so the file is read only after a flush.
 */
#include "engine/tween/tween_manager.h"
#include "game/core/game_events.h"
#include "game/level/level_screens.h"
#include "game/level/pick_up_indicator.h"
#include "level_fixture.h"

#include <fstream>

using namespace curbside;

namespace {
// Appends each call's name in order, so comparing the whole list also catches extra, missing or
// swapped calls. The argument of FailedLevel is not recorded.
struct RecordingScreens : LevelScreens {
  std::vector<std::string> calls;
  void PlayLevel() override { calls.push_back("PlayLevel"); }
  void CheckpointReached() override { calls.push_back("CheckpointReached"); }
  void UpdateCheckpoint() override { calls.push_back("UpdateCheckpoint"); }
  void WinLevel() override { calls.push_back("WinLevel"); }
  void WinLevelBonus() override { calls.push_back("WinLevelBonus"); }
  void FailedLevel(bool) override { calls.push_back("FailedLevel"); }
  void ContinueLevel() override { calls.push_back("ContinueLevel"); }
  void GetBonusLevel() override { calls.push_back("GetBonusLevel"); }
};

struct OutcomeTest : LevelFixture {
  RecordingScreens screens;
  void SetUp() override {
    LevelFixture::SetUp();
    engine::TweenManager::Of(scene());
    // The recorder is registered before the director is made, so it is in place for everything the
    // director does.
    world->Register<LevelScreens>(&screens);
    MakeShippedDirector();
  }
  // Returns -1 when there is no save file, which lets a test tell "nothing saved" from any real
  // level. A file without the expected keys makes get<int> throw instead, so a malformed save
  // fails the test.
  int SavedLevel() {
    world->Data().Flush();  // saves reach the disk on the writer's thread
    std::ifstream in(dir / "save.json");
    if (!in) return -1;
    return nlohmann::json::parse(in)["UserDataSave"]["currentLevel"].get<int>();
  }
};
}  // namespace

TEST_F(OutcomeTest, StateEntriesReachTheScreensThroughTheDirector) {
  ASSERT_TRUE(Build(0));
  gm->ChangeStateRun();
  gm->ChangeStateRevive();
  gm->ChangeStateRun();
  gm->ChangeStateEnd();
  gm->ChangeStateLose();
  EXPECT_EQ(screens.calls, (std::vector<std::string>{"PlayLevel", "ContinueLevel", "PlayLevel", "WinLevel", "FailedLevel"}));
  // Clearing before the return to Start means the next comparison also shows that neither that
  // state nor the build calls a screen.
  screens.calls.clear();
  gm->ChangeStateStart();
  ASSERT_TRUE(Build(9));  // level 10 is a bonus level
  gm->ChangeStateEnd();
  EXPECT_EQ(screens.calls, (std::vector<std::string>{"WinLevelBonus"}));
}

TEST_F(OutcomeTest, NextLevelAdvancesSavesAndJumpsBackAfterTheLast) {
  // Level 40 is followed by a random level from 11 to 39, so that case has a range and runs twice;
  // the others have one possible answer.
  struct Case {
    int from;
    int lo, hi;  // the new level lies in [lo, hi]
  };
  world->GetRandom().Seed(99);
  for (Case c : {Case{1, 2, 2}, Case{9, 10, 10}, Case{39, 40, 40}, Case{40, 11, 39}, Case{40, 11, 39}}) {
    ASSERT_TRUE(Build(c.from - 1));
    screens.calls.clear();
    // Gives the reward total something to lose, so the later check for 0 proves that NextLevel
    // clears it.
    level->Rules().AddReward(55);
    level->NextLevel();
    int now = gm->GetPlayerData().currentLevel;
    EXPECT_GE(now, c.lo) << c.from;
    EXPECT_LE(now, c.hi) << c.from;
    EXPECT_EQ(SavedLevel(), now) << c.from;
    EXPECT_EQ(level->BuiltLevel(), now - 1);
    EXPECT_EQ(level->Rules().TotalReward(), 0);
    EXPECT_EQ(gm->GetCurrentGameState(), GameStates::Start);
    // The notice has to be the last call made. The empty check comes first because back() on an
    // empty vector is undefined. Levels 20 and 30 can come out of the random jump, so the test
    // goes by the level reached and not by the case.
    bool bonusNotice = !screens.calls.empty() && screens.calls.back() == "GetBonusLevel";
    EXPECT_EQ(bonusNotice, now % 10 == 0) << now;
    // Having met a bonus level is saved with the level (the notice offers only the first free).
    if (now % 10 == 0) {
      EXPECT_TRUE(GameManager::ReadSavedRecord(world->Data().Save(), GameManager::DefaultPlayerData())
                      .isFirstTimePlayBonusLevel)
          << now;
    }
    // Lets the tenth of a second before the route is handed over run out before the map is reset.
    world->StepSeconds(0.15);
    Reset();
  }
}

TEST_F(OutcomeTest, RestartRebuildsTheSameLevelRaisesRestartTwiceAndSavesNothing) {
  ASSERT_TRUE(Build(4));
  gm->ChangeStateRun();
  int restarts = 0;
  auto sub = world->Bus().Subscribe<OnRestartGame>([&](const OnRestartGame&) { ++restarts; });
  level->Restart();
  EXPECT_EQ(restarts, 2);
  EXPECT_EQ(gm->GetPlayerData().currentLevel, 5);
  EXPECT_EQ(level->BuiltLevel(), 4);
  EXPECT_EQ(gm->GetCurrentGameState(), GameStates::Start);
  // After the writer's queue has reached the disk: a save handed over would be there.
  EXPECT_EQ(SavedLevel(), -1) << "the restart saved";
  // And one is, when it is asked for: the folder looked at is the one the game saves into.
  ASSERT_TRUE(gm->SaveData());
  EXPECT_EQ(SavedLevel(), 5);
}

TEST_F(OutcomeTest, ACheckpointIndicatorCountsOnceSpinsEveryPassAndShrinksAway) {
  auto& station = scene().CreateObject("Station");
  auto& indicator = scene().CreateObject("PickUpIndicator", &station.transform());
  auto& checkpoint = scene().CreateObject("Checkpoint", &station.transform());
  auto& spinner = scene().CreateObject("Spinner", &checkpoint.transform());
  auto& pi = indicator.AddComponent<PickUpIndicator>();
  pi.isRedIndicator = false;
  pi.checkPointMove = &spinner;
  int banners = 0;
  auto sub = world->Bus().Subscribe<OnCheckPointEvent>([&](const OnCheckPointEvent&) { ++banners; });
  world->StepSeconds(0.5);
  EXPECT_GT(indicator.transform().LocalPosition().y, 0.1f);  // bobbing
  // From -1 the first pass gives 0; a second count would give 1.
  gm->GetPlayerData().currentCheckpoint = -1;
  pi.EffectEnd();
  world->StepSeconds(0.45);
  EXPECT_NEAR(spinner.transform().LocalEulerAngles().y, 180, 0.5);  // 540 degrees: one and a half turns
  // The second pass raises another banner and must not count again: two banners, but one
  // CheckpointReached.
  pi.EffectEnd();
  EXPECT_EQ(gm->GetPlayerData().currentCheckpoint, 0);
  EXPECT_EQ(banners, 2);
  EXPECT_EQ(std::count(screens.calls.begin(), screens.calls.end(), "CheckpointReached"), 1);
  world->StepSeconds(1.0);
  EXPECT_FALSE(indicator.ActiveSelf());
  // The scale is back at 1 once the object is inactive, so it would show at full size if it were
  // switched on again.
  EXPECT_EQ(indicator.transform().LocalScale(), glm::vec3(1));
}
