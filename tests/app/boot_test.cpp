// The game's start as a player meets it: the splash first, over the game scene while it loads and
// settles, taking every tap; then the game in the driver's seat, the banner allowed, 60 frames a
// second.
#include "app/lib/game_session.h"
#include "engine/scene/world.h"
#include "game/boot/splash_manager.h"
#include "game/core/game_manager.h"
#include "game/ui/game_ui.h"
#include "game/ui/ui_manager.h"
#include "game/vehicle/car_controller.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/core/tavrix_sdk.h"
#include "sdk/mediation/local_mediation_service.h"
#include "engine/image/image.h"
#include "test_support/pixels.h"
#include "test_support/run_game.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace curbside;

namespace {
GameStates State(GameSession& session) { return session.World().Get<GameManager>()->GetCurrentGameState(); }
}  // namespace

TEST(Boot, TheSplashCoversTheLoadTakesTapsAndHandsOverToTheDriversSeat) {
  TempDir dir;
  AppOptions o;
  o.headless = true;
  o.dataDir = dir.path().string();
  GameSession session(o);
  std::string error;
  ASSERT_TRUE(session.Init(error)) << error;
  auto& world = session.World();
  auto& clock = world.GetClock();
  auto step = [&] {
    world.Router().BeginFrame();
    session.Step(clock.TargetFrameDelta());
  };
  // A finger held for a few frames, as a player's press to drive.
  auto hold = [&] {
    for (int i = 0; i < 10; ++i) {
      world.Router().BeginFrame();
      world.Router().PressAt({360, 900});
      session.Step(clock.TargetFrameDelta());
    }
    world.Router().Release();
    step();
  };
  // The splash scene: the SDK object and the splash, no game yet.
  ASSERT_TRUE(SplashManager::Current(world));
  EXPECT_TRUE(Tavrix::TavrixSDK::Instance());
  EXPECT_FALSE(world.Get<GameManager>());
  EXPECT_EQ(clock.TargetFrameRate(), 30);
  step();
  EXPECT_FALSE(Tavrix::AdsManager::IsCanShowBackOpenAd);

  // The game scene loads under the splash, which takes a tap meant for the car.
  while (!world.Get<GameManager>() && clock.UnscaledTime() < 30) step();
  ASSERT_TRUE(world.Get<GameManager>());
  ASSERT_TRUE(SplashManager::Current(world));
  for (int i = 0; i < 10; ++i) step();
  EXPECT_EQ(world.Router().Tap({360, 900}).layer, "Splash");
  hold();
  EXPECT_EQ(State(session), GameStates::Start);

  while (SplashManager::Current(world) && clock.UnscaledTime() < 40) step();
  ASSERT_FALSE(SplashManager::Current(world)) << "the splash did not end";
  // Handed over in the driver's seat (a fresh install's view), with the banner allowed.
  auto* car = world.Get<CarController>();
  ASSERT_TRUE(car);
  EXPECT_TRUE(car->FpsCameraEnabled());
  EXPECT_EQ(clock.TargetFrameRate(), 60);
  EXPECT_TRUE(Tavrix::AdsManager::IsCanShowBackOpenAd);
  auto* ui = GameUI::Current(world);
  ASSERT_TRUE(ui);
  auto* hud = ui->Get<UIManager>();
  ASSERT_TRUE(hud);
  EXPECT_TRUE(hud->IsCanShowBanner);

  // Once the splash ad has gone, the player's press starts the level.
  while (session.Mediation()->IsShowingFullScreen() && clock.UnscaledTime() < 60) step();
  EXPECT_EQ(world.Router().LayerAt({360, 900}), "Accelerator");
  hold();
  EXPECT_EQ(State(session), GameStates::Run);
  session.Quit();
}

// Headless, the boot runs on the virtual clock a frame of 1/30 s at a time; --no-splash skips it.
TEST(Boot, AHeadlessRunStepsTheSplashAtThirtyFramesASecondAndNoSplashSkipsIt) {
  TempDir dir;
  auto trace = (dir / "trace.jsonl").string();
  auto run = RunGame("--headless --frames 900 --seed 5 --data-dir " + (dir / "data").string() + " --trace " + trace);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto lines = ReadTrace(trace);
  const nlohmann::json* last = nullptr;
  for (auto& l : lines)
    if (l["event"] == "SplashStage") last = &l;
  ASSERT_TRUE(last);
  ASSERT_EQ((*last)["stage"], "LoadSplashAd");
  // Frames and seconds at the end of the splash's stages: 1/30 s a frame.
  EXPECT_NEAR((*last)["frame"].get<double>() / 30.0, (*last)["unscaledTime"].get<double>(), 0.05);
  EXPECT_NE(run.output.find("SplashManager: done after"), std::string::npos);

  run = RunGame("--headless --no-splash --frames 60 --data-dir " + (dir / "data2").string() + " --trace " + trace);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("SplashManager"), std::string::npos);
}

// In the window the first frame is already the splash, and so is every frame of the load and the
// settle under it: no empty scene, no chase view without its car, no jump between views.
TEST(BootWindow, FromTheFirstFrameThroughTheLoadTheScreenIsTheSplash) {
  TempDir dir;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const glm::vec3 splashBlue{0.12f, 0.19f, 0.31f};
  // The first frame, one in the SDK's wait and one in the settle, with the game scene built under
  // the splash (the splash MREC, up in between, covers this small window).
  for (int frames : {1, 12, 255}) {
    SCOPED_TRACE(frames);
    auto png = (dir / ("f" + std::to_string(frames) + ".png")).string();
    auto run = RunGame("--frames " + std::to_string(frames) + " --width 180 --height 320 --screenshot " + png +
                       " --data-dir " + (dir / "data").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto image = engine::ReadImageFile(png);
    ASSERT_TRUE(image);
    int blue = 0, total = 0;
    for (int y = 0; y < 50; y += 2)
      for (int x = 0; x < image->width; x += 2, ++total) blue += Near(image->Pixel(x, y), splashBlue);
    EXPECT_GT(blue, total * 9 / 10) << Show(image->Pixel(5, 5));
    if (frames == 255) {
      EXPECT_NE(run.output.find("LoadScene ended"), std::string::npos) << run.output;
    }
  }
}
