// The game screen's view button: a fresh install starts in the driver's seat, a press switches
// to the chase view, and the choice holds on the next run.
#include "app/lib/game_session.h"
#include "engine/events/event_bus.h"
#include "engine/store/data_folder.h"
#include "game/core/game.h"
#include "sdk/core/device.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace curbside;

namespace {
// One headless run of the game on the data folder `dir`.
struct GameRun {
  GameSession session;
  explicit GameRun(const TempDir& dir) : session([&] {
      AppOptions o;
      o.headless = true;
      o.dataDir = dir.path().string();
      return o;
    }()) {
    std::string error;
    EXPECT_TRUE(session.Init(error)) << error;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) session.Step(1.0 / 60.0);
  }
  ~GameRun() { session.Quit(); }
};
}  // namespace

TEST(GameSessionView, TheViewButtonSwitchesTheCameraAndTheChoiceHoldsOnTheNextRun) {
  TempDir dir;
  {
    GameRun run(dir);
    run.Frames(90);  // the stored view is applied a second after the game screen shows
    EXPECT_TRUE(run.session.FirstPersonView());
    run.session.ChangeView();
    EXPECT_FALSE(run.session.FirstPersonView());
    run.Frames(1);
  }
  nlohmann::json prefs = nlohmann::json::parse(std::ifstream(dir / "prefs.json"));
  EXPECT_EQ(prefs.value("IsPerspectiveModeActive", -1), 0) << prefs.dump();
  {
    GameRun run(dir);
    run.Frames(90);
    EXPECT_FALSE(run.session.FirstPersonView());
  }
}

// A won level waits for the player; the "Next level" button builds the next one, once.
TEST(GameSessionNext, ANextPressAtTheEndOfAWonLevelStartsTheNextLevelOnce) {
  TempDir dir;
  AppOptions o;
  o.headless = true;
  o.autoplay = true;
  o.dataDir = dir.path().string();
  GameSession session(o);
  std::string error;
  ASSERT_TRUE(session.Init(error)) << error;
  session.NextLevel();  // not at the end: nothing happens
  int frames = 0;
  while (!session.AtLevelEnd() && frames++ < 60 * 60) session.Step(1.0 / 60.0);
  ASSERT_TRUE(session.AtLevelEnd()) << "level 1 was never won";
  EXPECT_NE(session.LevelTotalText().find("Earned +"), std::string::npos);
  session.NextLevel();
  EXPECT_FALSE(session.AtLevelEnd());
  session.NextLevel();
  session.Step(1.0 / 60.0);
  session.Quit();
  nlohmann::json save = nlohmann::json::parse(std::ifstream(dir / "save.json"));
  EXPECT_EQ(save["UserDataSave"].value("currentLevel", 0), 2) << save.dump();
}

// Leaving the window saves the player record at once (a phone may kill a backgrounded game
// without warning), and the SDK is told the build's version and the screen the window has.
TEST(GameSessionPlatform, APauseSavesTheRecordAndTheDeviceCarriesTheBuildsFacts) {
  TempDir dir;
  GameRun run(dir);
  run.Frames(5);
  std::filesystem::remove(dir / "save.json");
  run.session.Pause(true);
  EXPECT_TRUE(run.session.Paused());
  EXPECT_TRUE(std::filesystem::exists(dir / "save.json"));
  std::filesystem::remove(dir / "save.json");
  run.session.Pause(true);  // a second pause in a row is the same absence
  EXPECT_FALSE(std::filesystem::exists(dir / "save.json"));
  run.session.Pause(false);
  EXPECT_FALSE(run.session.Paused());

  EXPECT_EQ(Tavrix::Device::Current().ApplicationVersion(), CURBSIDE_VERSION);
  EXPECT_NE(Tavrix::Device::Current().ApplicationVersion(), "dev");
  run.session.SetScreen(720, 1280, 96);
  EXPECT_EQ(Tavrix::Device::Current().ScreenWidth(), 720);
  EXPECT_EQ(Tavrix::Device::Current().ScreenHeight(), 1280);
  EXPECT_FLOAT_EQ(Tavrix::Device::Current().Dpi(), 96);

  int lowMemory = 0;
  int id = Tavrix::Device::AddLowMemoryListener([&] { ++lowMemory; });
  run.session.LowMemory();
  Tavrix::Device::RemoveLowMemoryListener(id);
  EXPECT_EQ(lowMemory, 1);
}
