/*
 * Drives the game manager through its state changes, launch, mini map camera, rating prompt and
 * ranking table. Tests replace what the manager talks to with small recorders, such as a director
 * that logs calls, a bus subscriber or a counting callback, and then compare what was recorded.
 * The state test writes director calls and bus events into one shared log, so their relative order
 * can be checked.
 */
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/game.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/core/level_state_actions.h"
#include "test_support/game_fixture.h"

using namespace curbside;

namespace {
struct RecordingDirector : LevelStateActions {
  // A reference to the test's own list, which has to be created before the director and outlive
  // it.
  std::vector<std::string>& log;
  explicit RecordingDirector(std::vector<std::string>& l) : log(l) {}
  void PlayLevel() override { log.push_back("PlayLevel"); }
  void WinLevel() override { log.push_back("WinLevel"); }
  void FailedLevel() override { log.push_back("FailedLevel"); }
  void ContinueLevel() override { log.push_back("ContinueLevel"); }
};

struct GameManagerTest : GameFixture {
  GameManager& MakeManager() { return scene().CreateObject("GameManager").AddComponent<GameManager>(); }
};
}  // namespace

TEST_F(GameManagerTest, EntryActionRunsBeforeTheEventAndSameStateDoesNothing) {
  std::vector<std::string> log;
  RecordingDirector director(log);
  // Registered under the interface type, so the manager's calls land in the log without a real
  // level.
  world->Register<LevelStateActions>(&director);
  auto& gm = MakeManager();
  auto sub = world->Bus().Subscribe<OnChangeStateGame>(
      [&](const OnChangeStateGame& e) { log.push_back(std::string("event:") + std::string(ToString(e.gameState))); });

  gm.ChangeStateStart();  // already Start: nothing
  EXPECT_TRUE(log.empty());
  struct Step {
    GameStates to;
    std::vector<std::string> expect;
  };
  // The list runs in order on one manager, so each step starts from the state the one before it
  // left. The second Run is therefore a repeat and logs nothing, while Run after Revive is a real
  // change and logs both entries. Start has an event but no director call.
  std::vector<Step> steps = {
      {GameStates::Run, {"PlayLevel", "event:Run"}},
      {GameStates::Run, {}},
      {GameStates::Revive, {"ContinueLevel", "event:Revive"}},
      {GameStates::Run, {"PlayLevel", "event:Run"}},
      {GameStates::End, {"WinLevel", "event:End"}},
      {GameStates::Lose, {"FailedLevel", "event:Lose"}},
      {GameStates::Start, {"event:Start"}},
  };
  for (auto& s : steps) {
    log.clear();
    gm.ChangeState(s.to);
    EXPECT_EQ(log, s.expect) << ToString(s.to);
    EXPECT_EQ(gm.GetCurrentGameState(), s.to);
  }
  // A number cast to the enum that matches no state is refused with an exception.
  EXPECT_THROW(gm.ChangeState(static_cast<GameStates>(7)), std::out_of_range);
}

TEST_F(GameManagerTest, LaunchingTwiceMakesOneLauncherThatSurvivesSceneLoads) {
  MakeManager();
  Game::Launch(*world);
  int launchers = 0;
  // The comparison yields 0 or 1, so the sum counts the root objects with that name.
  for (auto* r : scene().Roots()) launchers += r->Name() == "GameLauncher";
  EXPECT_EQ(launchers, 1);
  EXPECT_TRUE(Game::IsLaunched(*world));
  EXPECT_EQ(scene().GetClock().TargetFrameRate(), 60);
  EXPECT_EQ(scene().GetClock().SleepTimeout(), -1);
  // Unloading clears the scene, and the launcher has to be found again afterwards.
  scene().Unload();
  EXPECT_NE(scene().Find("GameLauncher"), nullptr);
}

TEST_F(GameManagerTest, MiniMapCameraFollowsTheEventOnlyWhileEnabled) {
  auto& camera = scene().CreateObject("MiniMapCamera");
  auto& obj = scene().CreateObject("GameManager");
  // The object is switched off before the component is added, so the camera can be assigned first.
  // Switching it on then runs the manager's enable step with the camera already in place.
  obj.SetActive(false);
  auto& gm = obj.AddComponent<GameManager>();
  gm.miniMapCamera = &camera;
  obj.SetActive(true);
  EXPECT_FALSE(camera.ActiveSelf());  // hidden when the manager is enabled
  world->Bus().Raise(EnableMiniMapCamera{true});
  EXPECT_TRUE(camera.ActiveSelf());
  obj.SetActive(false);
  // The camera is on at this point, so a manager still listening would turn it off. It stays on
  // because the disabled one no longer reacts.
  world->Bus().Raise(EnableMiniMapCamera{false});
  EXPECT_TRUE(camera.ActiveSelf());
}

TEST_F(GameManagerTest, RateUsShowsAtExactScoresOnce) {
  auto& gm = MakeManager();
  int shown = 0;
  gm.showRateUsPopup = [&] { ++shown; };
  // The prompt appears at exactly 25 and 125. Passing 26 first shows that going beyond a threshold
  // is not enough, and the repeated scores show that each prompt comes once, which makes 2 in
  // total.
  for (int score : {26, 25, 25, 124, 125, 125}) {
    gm.GetPlayerData().scorePlayer = score;
    gm.CheckShowRateUs();
  }
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(gm.GetPlayerData().isRateUs1);
  EXPECT_TRUE(gm.GetPlayerData().isRateUs2);
}

TEST_F(GameManagerTest, RankingRowsTakeRankDataInOrder) {
  auto& gm = MakeManager();
  world->GetRandom().Seed(3);
  gm.namesData.names = {"a", "b", "c", "d", "e"};
  gm.rankDataWrapper.rankConfigs = {{1, 100, "x"}, {2, 90, "y"}, {3, 80, "z"}, {4, 70, "w"}};
  auto rows = gm.GetRandomNamesRanking(3);
  // Three drawn names plus the player's own row, which comes last and takes the fourth rank entry.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows.back().NamePlayer, "YOU");
  EXPECT_EQ(rows[3].Rank, 4);
  std::set<std::string> names;
  for (int i = 0; i < 3; ++i) names.insert(rows[i].NamePlayer);
  // A set drops duplicates, so three entries mean that no name was drawn twice.
  EXPECT_EQ(names.size(), 3u);

  engine::LogCapture log;
  // Three rank entries now face four rows. The last row stays in the table with rank 0 and an
  // empty reward, and the shortage is logged.
  gm.rankDataWrapper.rankConfigs.pop_back();
  rows = gm.GetRandomNamesRanking(3);
  EXPECT_EQ(rows[3].Rank, 0);
  EXPECT_EQ(rows[3].Reward, "");
  EXPECT_TRUE(log.Contains("Not enough rank data to assign to all ranks."));
  // Six names are asked of a pool of five, and the result is an empty table, not a shorter one.
  EXPECT_TRUE(gm.GetRandomNamesRanking(6).empty());
  EXPECT_TRUE(log.Contains("Not enough names to select the requested number."));
  gm.LoadNamesFromJson();  // the shipped resources
  EXPECT_GE(gm.namesData.names.size(), 10u);
  EXPECT_GE(gm.rankDataWrapper.rankConfigs.size(), 10u);
}
