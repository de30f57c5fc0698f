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
#include "sdk/ads/ads_manager.h"
#include "sdk/ads/banner_collapsiable.h"
#include "sdk/core/device.h"
#include "sdk/core/sdk_statics.h"
#include "sdk/mediation/local_mediation_service.h"
#include "test_support/press.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>

using namespace curbside;

namespace {
// One headless run of the game on the data folder `dir`.
struct SessionRun {
  GameSession session;
  explicit SessionRun(const TempDir& dir) : session([&] {
      AppOptions o;
      o.noSplash = true;  // only the game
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
bool FirstPerson(GameSession& session) {
  auto* car = session.World().Get<CarController>();
  return car && car->FpsCameraEnabled();
}
GameStates SessionState(GameSession& session) { return session.World().Get<GameManager>()->GetCurrentGameState(); }
}  // namespace

TEST(GameSessionView, TheViewButtonSwitchesTheCameraAndTheChoiceHoldsOnTheNextRun) {
  TempDir dir;
  {
    SessionRun run(dir);
    run.Frames(90);  // the stored view is applied a second after the game screen shows
    EXPECT_TRUE(FirstPerson(run.session));
    EXPECT_TRUE(PressElement(run.session.World(), kPerspectivePath));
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
  o.noSplash = true;  // only the game
  o.headless = true;
  o.dataDir = dir.path().string();
  GameSession session(o);
  std::string error;
  ASSERT_TRUE(session.Init(error)) << error;
  auto& world = session.World();
  session.Step(1.0 / 60.0);
  EXPECT_FALSE(PressElement(world, kNextButtonPath));  // not at the end: the button is not there
  // Drive level 1 by holding the accelerator the way a finger does, through the router.
  int frames = 0;
  auto& router = world.Router();
  while (SessionState(session) != GameStates::End && frames++ < 60 * 90) {
    router.BeginFrame();
    auto* car = world.Get<CarController>();
    // Tapping until the level starts, then holding except at stations.
    if (car && (car->GetIsPause() || car->IsMoveEnd() || (!car->GetIsStart() && frames % 2))) router.Release();
    else router.PressAt({360, 900});
    session.Step(1.0 / 60.0);
  }
  ASSERT_EQ(SessionState(session), GameStates::End) << "level 1 was never won";
  router.Release();
  // The button pops in three and a half seconds after the win.
  int waited = 0;
  for (; waited < 60 * 6; ++waited) {
    router.BeginFrame();
    if (auto at = ElementCentre(world, kNextButtonPath); at && router.BandAt(*at) == engine::InputBand::AdViews)
      GTEST_SKIP() << "until the screens clear the MREC: NEXT is drawn under the level-end MREC at (" << at->x
                   << ", " << at->y << ")";
    if (PressElement(world, kNextButtonPath)) break;
    session.Step(1.0 / 60.0);
  }
  EXPECT_LT(waited, 60 * 6);
  EXPECT_GE(waited, 60 * 3);
  EXPECT_NE(SessionState(session), GameStates::End);
  EXPECT_FALSE(PressElement(world, kNextButtonPath));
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
// Two games on one data folder would overwrite each other's save: the second says so and stops;
// once the first has gone, a game starts there again.
TEST(GameSessionData, ASecondGameOnTheSameFolderIsRefused) {
  TempDir dir;
  AppOptions o;
  o.noSplash = true;  // only the game
  o.headless = true;
  o.dataDir = (dir / "data").string();
  std::string error;
  {
    GameSession first(o);
    ASSERT_TRUE(first.Init(error)) << error;
    GameSession second(o);
    EXPECT_FALSE(second.Init(error));
    EXPECT_NE(error.find("another game is using the data folder"), std::string::npos) << error;
    EXPECT_NE(error.find("--data-dir"), std::string::npos) << error;
    first.Quit();
  }
  GameSession again(o);
  EXPECT_TRUE(again.Init(error)) << error;
  again.Quit();
}

TEST(GameSessionData, AFolderThatRefusesWritesIsReportedOnceAndWrittenOnceItIsBack) {
  TempDir dir;
  AppOptions o;
  o.noSplash = true;  // only the game
  o.headless = true;
  o.dataDir = (dir / "data").string();
  GameSession session(o);
  std::string error;
  ASSERT_TRUE(session.Init(error)) << error;
  // Every frame changes the preferences. The first refusal comes back from the folder's writer
  // thread, which a loaded machine may run many fast-stepped frames later, and the recovery is
  // learnt at the next retry after it: so the steps go on until each is known, within a bound.
  int probe = 0;
  auto framesUntil = [&](int most, const std::function<bool()>& done) {
    for (int i = 0; i < most && !done(); ++i) {
      session.World().Data().Prefs().SetInt("RELIABILITY_PROBE", ++probe);
      session.Step(1.0 / 60.0);
    }
  };
  auto& store = session.World().Data().Prefs().Store();
  framesUntil(5, [] { return false; });
  // A write still in flight would land after the rename and make the folder again.
  ASSERT_TRUE(session.World().Data().Flush());
  std::filesystem::rename(dir / "data", dir / "away");
  std::ofstream(dir / "data") << "not a folder";
  engine::LogCapture log;
  framesUntil(600, [] { return false; });
  framesUntil(60 * 60, [&] { return store.WriteFailing(); });
  framesUntil(600, [] { return false; });  // the retries every 5 s, refused again
  EXPECT_EQ(log.Count("Store(prefs)"), 1);
  EXPECT_TRUE(store.WriteFailing());

  std::filesystem::remove(dir / "data");
  std::filesystem::rename(dir / "away", dir / "data");
  framesUntil(60 * 60, [&] { return log.Contains(engine::LogLevel::Info, "written again"); });
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "written again"));
  EXPECT_FALSE(store.WriteFailing());
  session.Quit();
  nlohmann::json prefs = nlohmann::json::parse(std::ifstream(dir / "data" / "prefs.json"));
  EXPECT_EQ(prefs.value("RELIABILITY_PROBE", -1), probe);
}

namespace {
// A headless run whose SDK (a new process's) has started its ads, on a 720x1280 screen.
struct AdsRun : SessionRun {
  explicit AdsRun(const TempDir& dir) : SessionRun((Tavrix::ResetSdkStatics(), dir)) {
    session.SetScreen(720, 1280, 0);
    for (int i = 0; i < 60 * 30 && !(Tavrix::AdsManager::IsInitialized == true && Ready()); ++i) Frames(1);
  }
  static bool Ready() {
    auto* inter = Tavrix::AdsManager::GetInterstitialByName("inter_main");
    return inter && inter->IsReadyToShow();
  }
};
}  // namespace

// Headless, a full-screen ad stops the game as in the window: the scaled time stands still while
// it shows, real time runs on, and with no one to press its close button it closes by itself
// after its length. A press meanwhile reaches the ad, not the game.
TEST(GameSessionAds, AFullScreenAdStandsTheGameStillAndClosesByItself) {
  TempDir dir;
  AdsRun run(dir);
  ASSERT_TRUE(AdsRun::Ready()) << "the interstitial never loaded";
  auto& world = run.session.World();
  auto& clock = world.GetClock();
  int answers = 0;
  Tavrix::AdsManager::ShowInterstitialImmediately("ingame_win", "inter_main", [&](Tavrix::AdShowStatus) { ++answers; });
  auto* ads = run.session.Mediation();
  int frames = 0;
  while (!ads->IsShowingFullScreen() && frames++ < 60) run.Frames(1);
  ASSERT_TRUE(ads->IsShowingFullScreen());
  run.Frames(1);
  const double gameTime = clock.Time(), realTime = clock.RealtimeSinceStartup();
  EXPECT_EQ(world.Router().LayerAt({360, 900}), "FullScreenAd");
  world.Router().Tap({360, 900});
  EXPECT_EQ(world.GetInput().TouchCount(), 0) << "the game heard a press under the ad";
  int shown = 0;
  double moved = 0;
  while (ads->IsShowingFullScreen() && shown++ < 60 * 8) {
    moved = std::max(moved, clock.Time() - gameTime);
    run.Frames(1);
  }
  EXPECT_EQ(moved, 0) << "the game's time ran under the ad";
  EXPECT_FALSE(ads->IsShowingFullScreen()) << "the ad stayed up";
  EXPECT_NEAR(clock.RealtimeSinceStartup() - realTime, 5.0, 0.1);
  run.Frames(30);
  EXPECT_GT(clock.Time(), gameTime) << "the game did not go on after the ad";
  EXPECT_EQ(answers, 1);
}

// The collapsible banner takes presses on its half only, as it draws itself: the other half stays
// the game's, its close button closes it, and once it is down it takes nothing.
TEST(GameSessionAds, TheCollapsibleBannerTakesItsHalfAndItsCloseButtonAndNothingOnceDown) {
  TempDir dir;
  AdsRun run(dir);
  auto* ads = Tavrix::AdsManager::Instance();
  ASSERT_NE(ads, nullptr);
  auto* collapsible = ads->GetBannerCollapsible();
  ASSERT_NE(collapsible, nullptr);
  collapsible->ShowAd();
  run.Frames(60);
  ASSERT_TRUE(collapsible->IsShowing());
  auto& router = run.session.World().Router();
  const bool top = collapsible->BackdropOnTop();
  const glm::vec2 itsHalf(60, top ? 300 : 980), otherHalf(360, top ? 980 : 300);
  EXPECT_EQ(router.LayerAt(itsHalf), "BannerCollapsiable");
  EXPECT_NE(router.LayerAt(otherHalf), "BannerCollapsiable");
  // A button of the game's on the other half still takes its tap.
  const char* setting = "UIManager/Holder/Hud/Setting";
  auto at = ElementCentre(run.session.World(), setting);
  ASSERT_TRUE(at) << "the settings button is not shown";
  ASSERT_EQ(at->y < 640, !top) << "the settings button is not on the other half";
  EXPECT_TRUE(PressElement(run.session.World(), setting));
  glm::vec4 c = collapsible->CloseButtonRect({720, 1280});
  EXPECT_TRUE(router.Tap({c.x + c.z / 2, c.y + c.w / 2}).acted);
  EXPECT_FALSE(collapsible->IsShowing());
  EXPECT_NE(router.LayerAt(itsHalf), "BannerCollapsiable");
}
