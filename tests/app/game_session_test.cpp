// The game screen's view button: a fresh install starts in the driver's seat, a press switches
// to the chase view, and the choice holds on the next run.
#include "app/lib/game_scene.h"
#include "app/lib/game_session.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "game/core/game_manager.h"
#include "game/vehicle/car_controller.h"
#include "engine/core/log.h"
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
struct SessionRun {
  GameSession session;
  explicit SessionRun(const TempDir& dir) : session([&] {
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
  ~SessionRun() { session.Quit(); }
};
}  // namespace

namespace {
engine::Canvas& CanvasOf(GameSession& session) { return *session.World().Get<engine::Canvas>(); }
bool FirstPerson(GameSession& session) {
  auto* car = session.World().Get<CarController>();
  return car && car->FpsCameraEnabled();
}
GameStates State(GameSession& session) { return session.World().Get<GameManager>()->GetCurrentGameState(); }
}  // namespace

TEST(GameSessionView, TheViewButtonSwitchesTheCameraAndTheChoiceHoldsOnTheNextRun) {
  TempDir dir;
  {
    SessionRun run(dir);
    run.Frames(90);  // the stored view is applied a second after the game screen shows
    EXPECT_TRUE(FirstPerson(run.session));
    EXPECT_TRUE(CanvasOf(run.session).Click(kPerspectivePath));
    EXPECT_FALSE(FirstPerson(run.session));
    run.Frames(1);
  }
  nlohmann::json prefs = nlohmann::json::parse(std::ifstream(dir / "prefs.json"));
  EXPECT_EQ(prefs.value("IsPerspectiveModeActive", -1), 0) << prefs.dump();
  {
    SessionRun run(dir);
    run.Frames(90);
    EXPECT_FALSE(FirstPerson(run.session));
  }
}

// A won level waits for the player; the win screen's next button builds the next one, once.
TEST(GameSessionNext, ANextPressAtTheEndOfAWonLevelStartsTheNextLevelOnce) {
  TempDir dir;
  AppOptions o;
  o.headless = true;
  o.dataDir = dir.path().string();
  GameSession session(o);
  std::string error;
  ASSERT_TRUE(session.Init(error)) << error;
  auto& canvas = CanvasOf(session);
  session.Step(1.0 / 60.0);
  EXPECT_FALSE(canvas.Click(kNextButtonPath));  // not at the end: the button is not there
  // Drive level 1 by holding the accelerator the way a finger does.
  int frames = 0;
  auto& input = session.World().GetInput();
  while (State(session) != GameStates::End && frames++ < 60 * 90) {
    input.BeginFrame();
    auto* car = session.World().Get<CarController>();
    // Tapping until the level starts, then holding except at stations.
    if (car && (car->GetIsPause() || car->IsMoveEnd() || (!car->GetIsStart() && frames % 2))) input.Release();
    else input.PressAt({360, 900});
    session.Step(1.0 / 60.0);
  }
  ASSERT_EQ(State(session), GameStates::End) << "level 1 was never won";
  input.Release();
  // The button pops in three and a half seconds after the win.
  int waited = 0;
  while (!canvas.Click(kNextButtonPath) && waited++ < 60 * 6) session.Step(1.0 / 60.0);
  EXPECT_LT(waited, 60 * 6);
  EXPECT_GE(waited, 60 * 3);
  EXPECT_NE(State(session), GameStates::End);
  EXPECT_FALSE(canvas.Click(kNextButtonPath));
  session.Step(1.0 / 60.0);
  session.Quit();
  nlohmann::json save = nlohmann::json::parse(std::ifstream(dir / "save.json"));
  EXPECT_EQ(save["UserDataSave"].value("currentLevel", 0), 2) << save.dump();
}

// Leaving the window saves the player record at once (a phone may kill a backgrounded game
// without warning), and the SDK is told the build's version and the screen the window has.
TEST(GameSessionPlatform, APauseSavesTheRecordAndTheDeviceCarriesTheBuildsFacts) {
  TempDir dir;
  SessionRun run(dir);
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

// The data folder taken away mid-run (a file left in its place refuses writes even to root): the
// per-frame writes of the preferences report it once, not once a frame, and once the folder is
// back the values kept in memory reach it within a few seconds.
TEST(GameSessionData, AFolderThatRefusesWritesIsReportedOnceAndWrittenOnceItIsBack) {
  TempDir dir;
  AppOptions o;
  o.headless = true;
  o.dataDir = (dir / "data").string();
  GameSession session(o);
  std::string error;
  ASSERT_TRUE(session.Init(error)) << error;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      session.World().Data().Prefs().SetInt("RELIABILITY_PROBE", i);
      session.Step(1.0 / 60.0);
    }
  };
  frames(5);
  // A write still in flight would land after the rename and make the folder again.
  ASSERT_TRUE(session.World().Data().Flush());
  std::filesystem::rename(dir / "data", dir / "away");
  std::ofstream(dir / "data") << "not a folder";
  engine::LogCapture log;
  frames(600);
  EXPECT_EQ(log.Count("Store(prefs)"), 1);
  EXPECT_TRUE(session.World().Data().Prefs().Store().WriteFailing());

  std::filesystem::remove(dir / "data");
  std::filesystem::rename(dir / "away", dir / "data");
  frames(6 * 60);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "written again"));
  EXPECT_FALSE(session.World().Data().Prefs().Store().WriteFailing());
  session.Quit();
  nlohmann::json prefs = nlohmann::json::parse(std::ifstream(dir / "data" / "prefs.json"));
  EXPECT_EQ(prefs.value("RELIABILITY_PROBE", -1), 6 * 60 - 1);
}
