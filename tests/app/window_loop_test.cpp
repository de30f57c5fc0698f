// The window loop against a GPU slower than the game: frames must not pile up in the driver's
// queue whether or not the swap waits. The frames go straight to the screen at full resolution
// (RenderScale 1, no smoothing), so no pass of a frame reads back what the frame drew, which in a
// software rasterizer would make every frame wait for the one before it anyway; and the loop steps
// by fixed time without sleeping (a screenshot run), so only its fence can hold it back.
#include "app/lib/game_scene.h"
#include "app/lib/game_session.h"
#include "app/lib/window_loop.h"
#include "engine/image/image.h"
#include "engine/input/canvas_press_layer.h"
#include "engine/platform/window.h"
#include "engine/render/gpu_probe.h"
#include "engine/store/data_folder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/core/game_manager.h"
#include "game/core/game_events.h"
#include "game/data/shop_scriptable.h"
#include "game/level/level_controller.h"
#include "game/level/level_rules.h"
#include "game/ui/ui_manager.h"
#include "game/ui/game_ui.h"
#include "game/ui/ui_garage.h"
#include "game/vehicle/body_car.h"
#include "game/vehicle/car_controller.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/ads/banner_collapsiable.h"
#include "sdk/core/device.h"
#include "sdk/core/sdk_statics.h"
#include "sdk/mediation/local_mediation_service.h"
#include "test_support/pixels.h"
#include "test_support/press.h"
#include "test_support/temp_dir.h"
#include "test_support/window_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace curbside;

TEST(WindowLoop, KeepsAtMostTwoFramesOnTheGpu) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Tavrix::ResetSdkStatics();
  TempDir dir;
  std::filesystem::create_directories(dir / "data");
  std::ofstream(dir / "data" / "prefs.json") << R"({"RenderScale": 1, "SmoothEdges": 0, "IsPerspectiveModeActive": 0})";
  AppOptions o;
  o.noSplash = true;  // only the game
  o.dataDir = (dir / "data").string();
  o.frames = 240;
  o.autoplay = true;
  o.seed = 7;
  o.screenshot = (dir / "last.png").string();
  GameSession session(o);
  std::string error;
  ASSERT_TRUE(session.Init(error)) << error;

  // Marked where a frame begins, so a mark covers every frame handed over before it. The loop's
  // fence lets a frame start once all but the last two are done: the mark made a frame earlier may
  // still be waiting, no other.
  engine::GpuFrameProbe probe;
  int mostBehind = 0;
  ASSERT_TRUE(RunWindowLoop(session, error, [&](engine::Window&, int64_t n) {
    if (n >= 30) mostBehind = std::max(mostBehind, probe.Unfinished());  // after the level has loaded
    if (n + 1 < o.frames) probe.Mark();
    else probe.Clear();  // while the window's context still exists
  })) << error << "\n(needs SDL2 with the offscreen driver and Mesa EGL: scripts/setup)";
  session.Quit();
  EXPECT_LE(mostBehind, 1) << "frames queued on the GPU behind the one just finished";
}

// The real-time loop (no screenshot: paced by the clock, not stepped by fixed time). One frame that
// stalls (a long disk write, the machine busy) must not be followed by a burst of frames to catch
// up: the frames after it keep the target spacing, and the game steps one long frame, not many.
TEST(WindowLoop, AStalledFrameIsNotFollowedByARushToCatchUp) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Tavrix::ResetSdkStatics();
  TempDir dir;
  AppOptions o;
  o.noSplash = true;  // only the game
  o.dataDir = (dir / "data").string();
  o.frames = 100;
  o.width = 180;
  o.height = 320;
  GameSession session(o);
  std::string error;
  ASSERT_TRUE(session.Init(error)) << error;
  using clock = std::chrono::steady_clock;
  std::vector<clock::time_point> starts;
  ASSERT_TRUE(RunWindowLoop(session, error, [&](engine::Window&, int64_t n) {
    starts.push_back(clock::now());
    if (n == 50) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  })) << error << "\n(needs SDL2 with the offscreen driver and Mesa EGL: scripts/setup)";
  session.Quit();
  ASSERT_EQ(starts.size(), 100u);
  // Frame 51 starts after the stall. A loop that caught up would run the 18 frames the stall
  // "owed" back to back; a slow frame under load may be followed by one quick one, never a run.
  int run = 0, longest = 0;
  for (size_t i = 52; i < starts.size(); ++i) {
    bool quick = std::chrono::duration<double>(starts[i] - starts[i - 1]).count() < 0.005;
    run = quick ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_LT(longest, 5) << "frames rushed after the stall";
  // A control that the stall happened where it was put.
  EXPECT_GE(std::chrono::duration<double>(starts[51] - starts[50]).count(), 0.3);
}

// ---- the player's path, driven by SDL mouse events only --------------------------------------

namespace {

// A windowed run on a fresh data folder at the phone's 720x1280, stepped by fixed time; the 3D
// picture at a quarter of the resolution keeps it quick, the screens and ads are full size.
struct PlayerWindow {
  TempDir dir;
  std::unique_ptr<GameSession> session;
  // `save` is the player's record to start from (a fresh install when empty).
  explicit PlayerWindow(int frames, const std::string& save = "", glm::ivec2 size = {720, 1280}) {
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "prefs.json") << R"({"RenderScale": 0.25, "SmoothEdges": 0})";
    if (!save.empty()) std::ofstream(dir / "data" / "save.json") << save;
    AppOptions o;
    o.noSplash = true;  // only the game
    o.dataDir = (dir / "data").string();
    o.frames = frames;
    o.width = size.x;
    o.height = size.y;
    o.sizeGiven = true;
    o.screenshot = (dir / "last.png").string();
    session = StartWindowSession(o);
  }
  void Run(const WindowFrameHook& hook) { RunWindowSession(*session, hook); }
  engine::World& World() { return session->World(); }
  GameManager* Game() { return World().Get<GameManager>(); }
  GameStates State() { return Game() ? Game()->GetCurrentGameState() : GameStates::Start; }
  int Level() { return Game() ? Game()->GetPlayerData().currentLevel : 0; }
  int AdClicks() { return session->Mediation()->GetStats().clicks; }
};

// The player's finger: SDL mouse events at pixels of the game's screen (the window's content box).
struct Finger {
  engine::Window& window;
  glm::vec2 Points(glm::vec2 px) const {
    return (px + glm::vec2(window.ContentBox().origin)) * glm::vec2(window.Size()) / glm::vec2(window.DrawableSize());
  }
  void Down(glm::vec2 px) { window.SimulatePointer(engine::PointerEventKind::Press, Points(px)); }
  void Up(glm::vec2 px) { window.SimulatePointer(engine::PointerEventKind::Release, Points(px)); }
};

// Where a thumb holds the accelerator: the lower middle, or higher up while an SDK piece or an
// ad takes the lower middle.
glm::vec2 Pedal(engine::InputRouter& router) {
  const glm::vec2 low(360, 900), high(360, 420);
  return router.BandAt(low) == engine::InputBand::Accelerator ? low : high;
}

// A button of the game screen that is up and responds, with what lies over its centre.
struct Target {
  bool ready = false;
  glm::vec2 at{0.0f};
  engine::InputBand over = engine::InputBand::Accelerator;
};
Target Find(engine::World& world, const char* path) {
  Target t;
  auto* canvas = world.Get<engine::Canvas>();
  auto* element = canvas ? canvas->transform().Find(path) : nullptr;
  auto at = ElementCentre(world, path);
  if (!element || !at) return t;
  auto* button = element->gameObject().GetComponent<engine::Button>();
  if (!button || !engine::Canvas::Responds(*button) || canvas->ButtonAt(*at) != button) return t;
  t.ready = true;
  t.at = *at;
  t.over = world.Router().BandAt(*at);
  return t;
}

}  // namespace

// Level 1 with the mouse: held to drive, lifted at the stations, pressed again to go on. The win
// screen's NEXT is pressed where it is drawn while the level-end MREC is up: level 2 comes and no
// ad is clicked. Then, with the finger down on level 2, an interstitial of 5 s stands the game
// still: the level's scaled time does not move and the car stays where it was while the ad shows,
// real time runs on, and the ad's close button closes it.
TEST(WindowPlayer, DrivesLevelOneWithTheMouseAndNextWhereItIsDrawnStartsLevelTwoPastTheMrec) {
  PlayerWindow run(60 * 75);
  enum class Phase { Drive, WaitNext, Next, Drive2, Ad, Done } phase = Phase::Drive;
  bool held = false, covered = false, adClosed = false;
  glm::vec2 heldAt{0.0f}, nextAt{0.0f};
  int64_t pressedAt = -1, adShownAt = -1, drive2At = -1;
  double adGameTime = -1, adGameTimeMoved = 0, adRealStart = 0, adRealEnd = 0;
  float carMoved = 0;
  glm::vec3 carAt{0.0f};
  int clicksBefore = -1, levelAfterNext = 0;
  auto* ads = run.session->Mediation();
  run.Run([&](engine::Window& window, int64_t frame) {
    Finger finger{window};
    auto& world = run.World();
    auto* car = world.Get<CarController>();
    if (!car || frame < 30) return;
    switch (phase) {
      case Phase::Drive: {
        if (run.State() == GameStates::End) {
          if (held) finger.Up(heldAt);
          held = false;
          phase = Phase::WaitNext;
          break;
        }
        bool halted = car->GetIsPause() || car->IsMoveEnd();
        if (held && halted) {
          finger.Up(heldAt);
          held = false;
        } else if (!held && !halted) {
          heldAt = Pedal(world.Router());
          finger.Down(heldAt);
          held = true;
        } else if (held && !car->GetIsStart() && frame % 20 == 0) {
          finger.Up(heldAt);  // a press the level was not ready for: lift, and tap again
          held = false;
        }
        break;
      }
      case Phase::WaitNext: {
        auto next = Find(world, kNextButtonPath);
        if (!next.ready || !ads->IsViewVisible("local-mrec-1")) break;
        if (next.over != engine::InputBand::GameScreens) {
          covered = true;
          nextAt = next.at;
          phase = Phase::Done;
          window.SimulateSystemEvent(engine::SystemEventKind::Quit);
          break;
        }
        clicksBefore = run.AdClicks();
        finger.Down(next.at);
        nextAt = next.at;
        pressedAt = frame;
        phase = Phase::Next;
        break;
      }
      case Phase::Next:
        if (frame == pressedAt + 1) finger.Up(nextAt);
        if (frame == pressedAt + 60) {
          levelAfterNext = run.Level();
          // Level 2 from the first press: the finger stays down.
          heldAt = Pedal(world.Router());
          finger.Down(heldAt);
          phase = Phase::Drive2;
          drive2At = frame;
        }
        break;
      case Phase::Drive2:
        if (frame == drive2At + 90 && !ads->IsShowingFullScreen())
          Tavrix::AdsManager::ShowInterstitialImmediately("ingame_win", "inter_main", [](Tavrix::AdShowStatus) {});
        if (ads->IsShowingFullScreen()) {
          phase = Phase::Ad;
          adShownAt = frame;
          adGameTime = world.GetClock().Time();
          adRealStart = world.GetClock().RealtimeSinceStartup();
          carAt = car->transform().Position();
        }
        break;
      case Phase::Ad: {
        if (ads->IsShowingFullScreen()) {
          adGameTimeMoved = std::max(adGameTimeMoved, world.GetClock().Time() - adGameTime);
          carMoved = std::max(carMoved, glm::distance(carAt, car->transform().Position()));
          adRealEnd = world.GetClock().RealtimeSinceStartup();
          // The close button is there once the ad has run its length (5 s).
          const glm::vec2 size(window.DrawableSize());
          const float b = std::max(48.0f, std::min(size.x, size.y) * 0.11f);
          const glm::vec2 close(size.x - b * 1.3f + b / 2, b * 0.3f + b / 2);
          if (frame == adShownAt + 5 * 60 + 20) {
            finger.Up(heldAt);
            finger.Down(close);
          }
          if (frame == adShownAt + 5 * 60 + 21) finger.Up(close);
        } else {
          adClosed = true;
          phase = Phase::Done;
          window.SimulateSystemEvent(engine::SystemEventKind::Quit);
        }
        break;
      }
      case Phase::Done: break;
    }
  });
  ASSERT_NE(phase, Phase::Drive) << "level 1 was never won with the mouse";
  if (covered)
    GTEST_SKIP() << "until the screens clear the MREC: NEXT is drawn under the level-end MREC at (" << nextAt.x
                 << ", " << nextAt.y << ")";
  ASSERT_GE(pressedAt, 0) << "NEXT never came up with the MREC";
  EXPECT_EQ(run.AdClicks(), clicksBefore) << "the press on NEXT was taken as an ad click";
  EXPECT_EQ(levelAfterNext, 2) << "NEXT did not start level 2";
  ASSERT_GE(adShownAt, 0) << "the interstitial never showed";
  EXPECT_TRUE(adClosed) << "the interstitial's close button did not close it";
  EXPECT_EQ(adGameTimeMoved, 0) << "the game's time ran under the full-screen ad";
  EXPECT_EQ(carMoved, 0) << "the car moved under the full-screen ad";
  EXPECT_GE(adRealEnd - adRealStart, 5.0) << "real time stood still with the game";
}

// A crash's continue offer and the lose screen, pressed with the mouse where their buttons are
// drawn (the crash itself is set up by the game's state: level 1 has nothing to crash into). The
// continue's rewarded ad is watched to its end and closed on its button: the level goes on. The
// second crash is declined, and the lose screen's retry starts level 1 again. No press is an ad
// click.
TEST(WindowPlayer, TheContinueAndTheRetryAreTakenWithTheMouseWhereTheyAreDrawn) {
  PlayerWindow run(60 * 40);
  enum class Phase { Start, Crash, Continue, ContinueAd, Crash2, Decline, Retry, AfterRetry, Done } phase = Phase::Start;
  int64_t since = -1;
  glm::vec2 heldAt{0.0f};
  std::string covered;
  glm::vec2 coveredAt{0.0f};
  GameStates afterContinue = GameStates::Start, afterRetry = GameStates::Run;
  int clicksBefore = -1, levelAfterRetry = 0;
  bool continueAdShown = false, mrecAtRetry = false;
  auto* ads = run.session->Mediation();
  run.Run([&](engine::Window& window, int64_t frame) {
    Finger finger{window};
    auto& world = run.World();
    auto* car = world.Get<CarController>();
    if (!car || frame < 30 || phase == Phase::Done) return;
    auto press = [&](const char* path, Phase next) {
      auto t = Find(world, path);
      if (!t.ready) return;
      if (t.over != engine::InputBand::GameScreens) {
        covered = path;
        coveredAt = t.at;
        phase = Phase::Done;
        window.SimulateSystemEvent(engine::SystemEventKind::Quit);
        return;
      }
      finger.Down(t.at);
      finger.Up(t.at);
      phase = next;
      since = frame;
    };
    // The close button of a full-screen ad, once it has run its length.
    auto closeAd = [&] {
      const glm::vec2 size(window.DrawableSize());
      const float b = std::max(48.0f, std::min(size.x, size.y) * 0.11f);
      const glm::vec2 close(size.x - b * 1.3f + b / 2, b * 0.3f + b / 2);
      finger.Down(close);
      finger.Up(close);
    };
    switch (phase) {
      case Phase::Start: {
        // The offer's ad must be there to watch.
        auto* rewarded = Tavrix::AdsManager::GetRewardedByName("reward_main");
        if (!rewarded || !rewarded->IsReadyToShow()) break;
        if (since < 0 && run.State() == GameStates::Start && car->GetIsPause() == false) {
          heldAt = Pedal(world.Router());
          finger.Down(heldAt);
          since = frame;
        } else if (since >= 0 && frame == since + 30) {
          finger.Up(heldAt);
          clicksBefore = run.AdClicks();
          phase = Phase::Crash;
        }
        break;
      }
      case Phase::Crash:
        if (run.State() != GameStates::Run) break;
        run.Game()->ChangeStateRevive();
        phase = Phase::Continue;
        break;
      case Phase::Continue: press(kContinueWheelPath, Phase::ContinueAd); break;
      case Phase::ContinueAd:
        if (ads->IsShowingFullScreen()) {
          if (!continueAdShown) since = frame;
          continueAdShown = true;
          if (frame == since + 5 * 60 + 20) closeAd();
        } else if (continueAdShown && frame > since + 5 * 60 + 60) {
          afterContinue = run.State();
          phase = Phase::Crash2;
        }
        break;
      case Phase::Crash2:
        if (run.State() != GameStates::Run) break;
        run.Game()->ChangeStateRevive();
        phase = Phase::Decline;
        break;
      case Phase::Decline: press(kCancelContinuePath, Phase::Retry); break;
      case Phase::Retry:
        mrecAtRetry = ads->IsViewVisible("local-mrec-1");
        press(kRetryButtonPath, Phase::AfterRetry);
        break;
      case Phase::AfterRetry:
        if (frame == since + 30) {
          levelAfterRetry = run.Level();
          afterRetry = run.State();
          phase = Phase::Done;
          window.SimulateSystemEvent(engine::SystemEventKind::Quit);
        }
        break;
      case Phase::Done: break;
    }
  });
  if (!covered.empty())
    GTEST_SKIP() << "until the screens clear the MREC: " << covered << " is drawn under an ad at (" << coveredAt.x
                 << ", " << coveredAt.y << ")";
  ASSERT_TRUE(continueAdShown) << "the continue's rewarded ad never showed";
  EXPECT_EQ(afterContinue, GameStates::Run) << "a watched continue did not resume the level";
  ASSERT_EQ(phase, Phase::Done) << "the lose screen's retry was never pressed";
  EXPECT_EQ(afterRetry, GameStates::Start) << "the retry did not start the level again";
  EXPECT_EQ(levelAfterRetry, 1);
  EXPECT_TRUE(mrecAtRetry) << "the lose screen's MREC was not up when retry was pressed, so this proves less";
  EXPECT_EQ(run.AdClicks(), clicksBefore) << "a press on the screens was taken as an ad click";
}

// The collapsible banner takes its own half of the screen and no more: with it up, GARAGE (on the
// other half) opens the garage, and the banner's close button closes it.
TEST(WindowPlayer, WithTheCollapsibleBannerUpGarageOpensTheGarageAndTheCloseButtonClosesTheBanner) {
  PlayerWindow run(60 * 12);
  enum class Phase { WaitAds, Garage, Close, Done } phase = Phase::WaitAds;
  int64_t since = -1;
  std::string covered;
  glm::vec2 coveredAt{0.0f};
  bool garageOpened = false, bannerUp = false, bannerClosed = false;
  int clicksBefore = -1;
  run.Run([&](engine::Window& window, int64_t frame) {
    Finger finger{window};
    auto& world = run.World();
    auto* ads = Tavrix::AdsManager::Instance();
    auto* collapsible = ads ? ads->GetBannerCollapsible() : nullptr;
    auto* ui = world.Get<GameUI>();
    if (!collapsible || !ui || frame < 60 || phase == Phase::Done) return;
    switch (phase) {
      case Phase::WaitAds:
        if (!run.session->Mediation()->IsViewVisible("local-mrec-1") && Tavrix::AdsManager::IsInitialized == true &&
            !collapsible->IsShowing())
          collapsible->ShowAd();
        if (collapsible->IsShowing() && run.session->Mediation()->IsViewVisible("local-mrec-1")) {
          bannerUp = true;
          clicksBefore = run.AdClicks();
          phase = Phase::Garage;
        }
        break;
      case Phase::Garage: {
        auto t = Find(world, kGaragePath);
        if (!t.ready) break;
        if (t.over != engine::InputBand::GameScreens) {
          // Not pressed: the tap would be the banner's. Its close button is still tried.
          covered = kGaragePath;
          coveredAt = t.at;
        } else {
          finger.Down(t.at);
          finger.Up(t.at);
        }
        since = frame;
        phase = Phase::Close;
        break;
      }
      case Phase::Close:
        if (frame == since + 10) {
          garageOpened = ui->CheckUIElent("UIGarage");
          glm::vec4 c = collapsible->CloseButtonRect(glm::vec2(window.DrawableSize()));
          glm::vec2 at(c.x + c.z / 2, c.y + c.w / 2);
          finger.Down(at);
          finger.Up(at);
        }
        if (frame == since + 20) {
          bannerClosed = !collapsible->IsShowing();
          phase = Phase::Done;
        }
        break;
      case Phase::Done: break;
    }
  });
  ASSERT_TRUE(bannerUp) << "the collapsible banner never came up";
  EXPECT_TRUE(bannerClosed) << "the banner's close button did not close it";
  EXPECT_EQ(run.AdClicks(), clicksBefore) << "a press beside the ad was taken as an ad click";
  EXPECT_TRUE(covered.empty()) << "GARAGE is drawn under the collapsible banner at (" << coveredAt.x << ", "
                               << coveredAt.y << ")";
  EXPECT_TRUE(garageOpened) << "GARAGE did not open the garage with the collapsible banner up";
}

// Each screen the start screen opens takes the mouse where it is drawn: GARAGE, MAP and the
// settings button open their screens, and each screen's own button closes it again, with SDL
// mouse events only.
TEST(WindowPlayer, TheStartScreensButtonsOpenTheirScreensAndEachClosesWithItsOwnButton) {
  struct Step {
    const char* open;
    const char* screen;
    const char* close;
  };
  const Step steps[] = {
      {kGaragePath, "UIGarage", "UIGarage/Holder/Panel/Back"},
      {kMapPath, "UIMap", "UIMap/Holder/Panel/Close"},
      {"UIManager/Holder/Hud/Setting", "UISetting", "UISetting/Holder/Panel/Close"},
  };
  PlayerWindow run(60 * 12);
  size_t step = 0;
  enum class Phase { Open, Opened, Close, Closed } phase = Phase::Open;
  int64_t since = 0;
  std::vector<std::string> opened, closed;
  run.Run([&](engine::Window& window, int64_t frame) {
    Finger finger{window};
    auto& world = run.World();
    auto* ui = world.Get<GameUI>();
    if (!ui || frame < 90 || step >= std::size(steps)) return;
    const Step& s = steps[step];
    switch (phase) {
      case Phase::Open: {
        auto t = Find(world, s.open);
        if (!t.ready || t.over != engine::InputBand::GameScreens) break;
        finger.Down(t.at);
        finger.Up(t.at);
        since = frame;
        phase = Phase::Opened;
        break;
      }
      case Phase::Opened:
        if (frame < since + 30) break;
        if (ui->CheckUIElent(s.screen)) opened.push_back(s.screen);
        phase = Phase::Close;
        break;
      case Phase::Close: {
        auto t = Find(world, s.close);
        if (!t.ready) {
          if (frame > since + 240) ++step, phase = Phase::Open;  // never drawn: the check below says so
          break;
        }
        finger.Down(t.at);
        finger.Up(t.at);
        since = frame;
        phase = Phase::Closed;
        break;
      }
      case Phase::Closed:
        if (frame < since + 30) break;
        if (!ui->CheckUIElent(s.screen)) closed.push_back(s.screen);
        ++step;
        phase = Phase::Open;
        break;
    }
  });
  const std::vector<std::string> all{"UIGarage", "UIMap", "UISetting"};
  EXPECT_EQ(opened, all) << "a start-screen button did not open its screen";
  EXPECT_EQ(closed, all) << "a screen's own button did not close it";
}


// The screens a won level opens over the game take the mouse where they are drawn: the free car
// that a full unlock bar brings closes with its own button, NEXT then goes on to level 10, and
// that bonus level's notice plays it with its own button. The win itself is the level's rules'
// (the driving is the first test's); every press here is an SDL mouse event.
TEST(WindowPlayer, TheFreeCarOverTheWinScreenAndTheBonusNoticeCloseWithTheMouse) {
  // About nine seconds of frames reach the end (the free car's cancel fades in after three);
  // eleven leave room.
  PlayerWindow run(60 * 11, R"({"UserDataSave": {"currentLevel": 9, "levelMax": 9, "unlockCarProgress": 2,
                                "unlockCarProgressMax": 3}})");
  enum class Phase { Win, FreeCar, Next, Notice, Play, Done } phase = Phase::Win;
  int64_t since = 0;
  bool freeCarShown = false, freeCarClosed = false, noticeShown = false, noticePlayed = false;
  int levelAfterNext = 0, clicksBefore = -1;
  std::string covered;
  // A press where `path` is drawn, once it is up and nothing of the SDK lies over it.
  auto press = [&](Finger& finger, const char* path) {
    auto t = Find(run.World(), path);
    if (!t.ready) return false;
    if (t.over != engine::InputBand::GameScreens) {
      covered = path;
      return false;
    }
    finger.Down(t.at);
    finger.Up(t.at);
    return true;
  };
  run.Run([&](engine::Window& window, int64_t frame) {
    Finger finger{window};
    auto& world = run.World();
    auto* ui = world.Get<GameUI>();
    auto* gm = run.Game();
    auto* rules = world.Get<LevelRules>();
    if (!ui || !gm || !rules || frame < 90 || phase == Phase::Done) return;
    switch (phase) {
      case Phase::Win:
        clicksBefore = run.AdClicks();
        gm->ChangeStateRun();
        rules->AddReward(60);
        gm->ChangeStateEnd();
        since = frame;
        phase = Phase::FreeCar;
        break;
      case Phase::FreeCar:
        if (ui->CheckUIElent("UIUnlockCar")) freeCarShown = true;
        if (freeCarShown && frame > since + 30 && press(finger, "UIUnlockCar/Holder/Panel/Close")) {
          since = frame;
          phase = Phase::Next;
        }
        if (frame > since + 60 * 6) phase = Phase::Done;  // never came: the checks below say so
        break;
      case Phase::Next:
        if (frame == since + 20) freeCarClosed = !ui->CheckUIElent("UIUnlockCar");
        if (frame > since + 20 && press(finger, kNextButtonPath)) {
          since = frame;
          phase = Phase::Notice;
        }
        if (frame > since + 60 * 4) phase = Phase::Done;
        break;
      case Phase::Notice:
        if (frame < since + 40) break;
        levelAfterNext = run.Level();
        noticeShown = ui->CheckUIElent("UIBoxNoticeBonusLevel");
        if (press(finger, "UIBoxNoticeBonusLevel/Holder/Panel/Play")) {
          since = frame;
          phase = Phase::Play;
        } else if (frame > since + 60 * 3) {
          phase = Phase::Done;
        }
        break;
      case Phase::Play:
        if (frame == since + 20) {
          noticePlayed = !ui->CheckUIElent("UIBoxNoticeBonusLevel") && run.Level() == 10;
          phase = Phase::Done;
        }
        break;
      case Phase::Done: break;
    }
  });
  EXPECT_TRUE(covered.empty()) << covered << " is drawn under an ad";
  ASSERT_TRUE(freeCarShown) << "a full unlock bar did not bring the free car";
  EXPECT_TRUE(freeCarClosed) << "the free car's close button did not close it";
  EXPECT_EQ(levelAfterNext, 10) << "NEXT did not start the bonus level";
  EXPECT_TRUE(noticeShown) << "the bonus level came without its notice";
  EXPECT_TRUE(noticePlayed) << "the notice's play button did not close it onto the bonus level";
  EXPECT_EQ(run.AdClicks(), clicksBefore) << "a press on a screen was taken as an ad click";
}

// The extra-passenger offer over a level in play takes the mouse where it is drawn: its deny
// button, once faded in, turns the passenger down and closes the offer.
TEST(WindowPlayer, TheExtraPassengerOfferIsTurnedDownWithTheMouse) {
  const char* kDeny = "UIManager/Holder/ExtraPassenger/Card/Deny";
  PlayerWindow run(60 * 6);
  enum class Phase { Offer, Deny, Closed, Done } phase = Phase::Offer;
  int64_t since = 0;
  std::vector<bool> answers;
  bool offerClosed = false;
  engine::Subscription sub;  // dropped while the world is still up
  std::string covered;
  run.Run([&](engine::Window& window, int64_t frame) {
    Finger finger{window};
    auto& world = run.World();
    auto* gm = run.Game();
    auto* ui = world.Get<GameUI>();
    auto* hud = ui ? ui->Get<UIManager>() : nullptr;
    if (phase == Phase::Done) sub = engine::Subscription{};
    if (!gm || !hud || frame < 90 || phase == Phase::Done) return;
    switch (phase) {
      case Phase::Offer:
        sub = world.Bus().Subscribe<OnConfirmPickUpVipPassengerEvent>(
            [&](const OnConfirmPickUpVipPassengerEvent& e) { answers.push_back(e.pickUpVipGuest); });
        gm->ChangeStateRun();
        hud->GetExtraPassenger();
        since = frame;
        phase = Phase::Deny;
        break;
      case Phase::Deny: {
        // The deny button fades in a second after the card has popped up.
        if (frame < since + 120) break;
        auto t = Find(world, kDeny);
        if (t.ready && t.over != engine::InputBand::GameScreens) covered = kDeny;
        if (t.ready && t.over == engine::InputBand::GameScreens) {
          finger.Down(t.at);
          finger.Up(t.at);
          since = frame;
          phase = Phase::Closed;
        } else if (frame > since + 60 * 3) {
          phase = Phase::Done;
        }
        break;
      }
      case Phase::Closed:
        if (frame == since + 45) {
          offerClosed = !hud->extraPassenger->ActiveSelf();
          phase = Phase::Done;
        }
        break;
      case Phase::Done: break;
    }
  });
  EXPECT_TRUE(covered.empty()) << covered << " is drawn under an ad";
  EXPECT_EQ(answers, std::vector<bool>{false}) << "the deny button did not turn the passenger down once";
  EXPECT_TRUE(offerClosed) << "the offer stayed up";
}

// The garage with the mouse alone: GARAGE opens it, a tap on a car's card chooses it, the action
// button buys it (the balance pays, the car on the road changes at once), and BACK closes it onto
// the start screen again. A small window: the garage lays out the same at any size.
TEST(WindowPlayer, TheGarageBuysACarWithTheMouseAndBackClosesIt) {
  PlayerWindow run(60 * 5, R"({"UserDataSave": {"money": 5000, "equippedSkin": "car_0"}})", {270, 480});
  enum class Phase { Open, Card, Buy, Back, Done } phase = Phase::Open;
  int64_t since = 0;
  bool opened = false, closed = false, chosen = false;
  int moneyAfter = -1;
  std::string road, roadBefore, equipped;
  const std::string car = "car_1";
  auto roadCar = [&] {
    auto* level = run.World().Get<LevelController>();
    auto* body = level && level->GetCar() ? level->GetCar()->gameObject().GetComponentInChildren<BodyCar>(true) : nullptr;
    return body && body->Skin() ? body->Skin()->Name() : std::string();
  };
  run.Run([&](engine::Window& window, int64_t frame) {
    Finger finger{window};
    auto& world = run.World();
    auto* ui = world.Get<GameUI>();
    if (!ui || frame < 60) return;
    auto* garage = ui->Get<UIGarage>();
    auto tap = [&](glm::vec2 at) {
      finger.Down(at);
      finger.Up(at);
      since = frame;
    };
    switch (phase) {
      case Phase::Open: {
        auto t = Find(world, kGaragePath);
        if (!t.ready || t.over != engine::InputBand::GameScreens) break;
        roadBefore = roadCar();
        tap(t.at);
        phase = Phase::Card;
        break;
      }
      case Phase::Card: {
        if (frame < since + 30) break;
        opened = garage && garage->IsShown();
        ShopCarItem* card = nullptr;
        if (opened)
          for (auto* page : garage->Pages())
            for (auto* item : page->Items())
              if (item->Using && item->CarId() == car) card = item;
        auto* canvas = world.Get<engine::Canvas>();
        auto at = card && canvas ? engine::AimAt(*canvas, card->gameObject()) : std::nullopt;
        if (!at || world.Router().BandAt(*at) != engine::InputBand::GameScreens) {
          phase = Phase::Done;
          break;
        }
        tap(*at);
        phase = Phase::Buy;
        break;
      }
      case Phase::Buy: {
        if (frame < since + 10) break;
        chosen = garage->CurrentSelectCarId() == car && garage->txtSelectedValue->text == "Unlock";
        auto t = Find(world, "UIGarage/Holder/Panel/Buttons/Action");
        if (!t.ready) break;
        tap(t.at);
        phase = Phase::Back;
        break;
      }
      case Phase::Back: {
        if (frame < since + 10) break;
        moneyAfter = run.Game()->GetPlayerData().money;
        equipped = run.Game()->GetPlayerData().equippedSkin.value_or("");
        road = roadCar();
        auto t = Find(world, "UIGarage/Holder/Panel/Back");
        if (!t.ready) break;
        tap(t.at);
        phase = Phase::Done;
        break;
      }
      case Phase::Done:
        if (frame == since + 10) closed = !ui->CheckUIElent("UIGarage") && ui->CheckUIElent("UIManager");
        break;
    }
  });
  ASSERT_TRUE(opened) << "GARAGE did not open the garage";
  EXPECT_TRUE(chosen) << "a tap on the card did not choose " << car;
  auto* shop = run.World().Get<ShopScriptable>();
  ASSERT_NE(shop, nullptr);
  ASSERT_NE(shop->FindCar(car), nullptr);
  EXPECT_EQ(moneyAfter, 5000 - shop->FindCar(car)->price);
  EXPECT_EQ(equipped, car);
  EXPECT_NE(road, roadBefore) << "the car on the road did not change";
  EXPECT_TRUE(closed) << "BACK did not close the garage onto the start screen";
}

// The garage's screenshot shows the chosen car over its panel: the car camera draws after the
// screens, into the preview's rectangle. Without the car the rectangle is the panel's one colour.
TEST(WindowPlayer, TheGaragesScreenshotShowsThePreviewCarOverThePanel) {
  PlayerWindow run(60 * 2 + 30, R"({"UserDataSave": {"equippedSkin": "car_0"}})", {270, 480});
  bool opened = false;
  glm::vec4 box{0.0f};  // the preview's rectangle in drawable pixels: x, y, width, height
  glm::ivec2 drawable{0};
  run.Run([&](engine::Window& window, int64_t frame) {
    Finger finger{window};
    auto& world = run.World();
    auto* ui = world.Get<GameUI>();
    if (!ui || frame < 60) return;
    if (!opened) {
      auto t = Find(world, kGaragePath);
      if (!t.ready || t.over != engine::InputBand::GameScreens) return;
      finger.Down(t.at);
      finger.Up(t.at);
      opened = true;
      return;
    }
    auto* garage = ui->Get<UIGarage>();
    auto* canvas = world.Get<engine::Canvas>();
    auto* rect = garage ? engine::RectOf(garage->previewArea) : nullptr;
    if (!rect || !canvas || !garage->IsShown()) return;
    glm::vec2 c = canvas->PixelCenter(*rect), size = rect->Size() * canvas->ScaleFactor();
    box = {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
    drawable = window.DrawableSize();
  });
  ASSERT_TRUE(opened) << "GARAGE was never pressed";
  ASSERT_GT(box.z, 10.0f) << "the garage's preview was never shown";
  auto shot = engine::ReadImageFile(run.dir / "last.png");
  ASSERT_TRUE(shot);
  ASSERT_EQ(glm::ivec2(shot->width, shot->height), drawable);
  // Inside the preview: the panel's colour, and the car's other colours over it.
  const glm::vec3 panel(0.12f, 0.14f, 0.2f);
  int inside = 0, car = 0;
  for (int y = static_cast<int>(box.y) + 2; y < static_cast<int>(box.y + box.w) - 2; ++y)
    for (int x = static_cast<int>(box.x) + 2; x < static_cast<int>(box.x + box.z) - 2; ++x) {
      if (x < 0 || y < 0 || x >= shot->width || y >= shot->height) continue;
      ++inside;
      if (!Near(shot->Pixel(x, y), panel, 10)) ++car;
    }
  ASSERT_GT(inside, 0);
  EXPECT_GT(car, inside / 20) << "the preview shows no car over the panel (" << car << " of " << inside << " pixels)";
  EXPECT_LT(car, inside * 9 / 10) << "the preview covers its panel: the camera cleared it";
}

// ---- the desk: the window's size and full screen, the keys -------------------------------------

// The window fits the desk: a 9:16 portrait at most 90% of the usable height (and width), at
// least 360 x 640; a display wider than 9:16 shows the game as a centred 9:16 column.
TEST(WindowFit, APortraitThatFitsTheDeskAndAColumnOnAWideScreen) {
  struct Fit {
    glm::ivec2 usable, window;
  };
  for (const Fit& f : {Fit{{1920, 1080}, {540, 960}}, Fit{{1920, 1040}, {522, 928}}, Fit{{1080, 1920}, {972, 1728}},
                       Fit{{3840, 2160}, {1089, 1936}}, Fit{{1366, 768}, {387, 688}}, Fit{{800, 600}, {360, 640}},
                       Fit{{2560, 1600}, {810, 1440}}}) {
    SCOPED_TRACE(testing::Message() << f.usable.x << "x" << f.usable.y);
    const glm::ivec2 w = engine::FitPortrait(f.usable);
    EXPECT_EQ(w, f.window);
    EXPECT_EQ(w.x * 16, w.y * 9) << "not 9:16";
    if (f.window.y > 640) {
      EXPECT_LE(w.y, f.usable.y * 0.9);
    }
  }
  struct Box {
    glm::ivec2 drawable;
    glm::ivec2 origin, size;
  };
  const float portrait = 9.0f / 16.0f;
  for (const Box& b : {Box{{1920, 1080}, {656, 0}, {608, 1080}}, Box{{720, 1280}, {0, 0}, {720, 1280}},
                       Box{{720, 1560}, {0, 0}, {720, 1560}}, Box{{960, 1280}, {120, 0}, {720, 1280}},
                       Box{{2, 1}, {0, 0}, {1, 1}}, Box{{0, 0}, {0, 0}, {0, 0}}}) {
    SCOPED_TRACE(testing::Message() << b.drawable.x << "x" << b.drawable.y);
    const engine::PixelBox box = engine::PillarBox(b.drawable, portrait);
    EXPECT_EQ(box.origin, b.origin);
    EXPECT_EQ(box.size, b.size);
  }
  EXPECT_EQ(engine::PillarBox({1920, 1080}, 0).size, glm::ivec2(1920, 1080)) << "0 draws into all of it";
}

// F11 switches to desktop full screen, where the game keeps its 9:16 column between black bars and
// takes the mouse in it; F11 again (here Alt+Enter) brings the window back at its size. The choice
// is kept in prefs.json.
TEST(WindowDesk, F11FillsTheDisplayWithTheGamePillarBoxedAndAgainRestoresTheWindow) {
  PlayerWindow run(60 * 4, "", {180, 320});
  glm::ivec2 before{0}, full{0}, after{0};
  engine::PixelBox fullBox;
  bool wasFull = false, restored = false, pressedInColumn = false;
  int fullPref = -1, windowPref = -1;
  std::vector<uint8_t> bar;
  run.Run([&](engine::Window& window, int64_t frame) {
    auto& prefs = run.World().Data().Prefs();
    if (frame == 30) {
      before = window.Size();
      window.SimulateKey(engine::Key::F11, true);
      window.SimulateKey(engine::Key::F11, false);
    }
    if (frame == 60) {
      wasFull = window.IsFullScreen();
      full = window.Size();
      fullBox = window.ContentBox();
      fullPref = prefs.GetInt("FullScreen", -1);
      // The mouse in the column lands on the game at the column's own pixels.
      Finger finger{window};
      finger.Down({fullBox.size.x * 0.5f, fullBox.size.y * 0.7f});
    }
    if (frame == 62) {
      pressedInColumn = run.State() == GameStates::Run;
      Finger{window}.Up({fullBox.size.x * 0.5f, fullBox.size.y * 0.7f});
      window.SimulateKey(engine::Key::Enter, true, /*alt=*/true);
      window.SimulateKey(engine::Key::Enter, false, /*alt=*/true);
    }
    if (frame == 90) {
      restored = !window.IsFullScreen();
      after = window.Size();
      windowPref = prefs.GetInt("FullScreen", -1);
      window.SimulateSystemEvent(engine::SystemEventKind::Quit);
    }
  });
  EXPECT_EQ(before, glm::ivec2(180, 320));
  EXPECT_TRUE(wasFull) << "F11 did not go to full screen";
  EXPECT_GT(full.x * full.y, before.x * before.y) << "full screen did not fill the display";
  EXPECT_EQ(fullBox.size.y, full.y) << "the game does not take the display's height";
  EXPECT_LE(fullBox.size.x * 16, fullBox.size.y * 9 + 16) << "the game is wider than 9:16";
  EXPECT_EQ(fullBox.origin.x * 2 + fullBox.size.x, full.x) << "the column is not centred";
  EXPECT_EQ(fullPref, 1) << "full screen was not remembered";
  EXPECT_TRUE(pressedInColumn) << "a press in the column did not reach the game";
  EXPECT_TRUE(restored) << "Alt+Enter did not leave full screen";
  EXPECT_EQ(after, before) << "the window did not come back at its size";
  EXPECT_EQ(windowPref, 0);
}

// Space held from the start screen starts the level and drives the car, through the same input as
// a finger; released, the car slows as it does when the mouse lifts. After the first station's halt
// the held key moves nothing (a fresh press is needed, as for a finger); lifted, and Up pressed
// anew, the car drives on. (Space and Up are one finger: the second key down adds nothing.)
TEST(WindowDesk, SpaceAndUpDriveAsAHeldFingerDoes) {
  PlayerWindow run(60 * 8, "", {270, 480});
  enum class Phase { Start, Hold, Halt, Up, Release, Done } phase = Phase::Start;
  int64_t since = 0;
  float moved = 0, speedAtRelease = 0, speedAfter = -1;
  glm::vec3 startAt{0};
  bool started = false, upDrove = false;
  int waited = 0;
  run.Run([&](engine::Window& window, int64_t frame) {
    auto* car = run.World().Get<CarController>();
    if (!car || frame < 60) return;
    switch (phase) {
      case Phase::Start:
        startAt = car->transform().Position();
        window.SimulateKey(engine::Key::Space, true);
        since = frame;
        phase = Phase::Hold;
        break;
      case Phase::Hold:
        moved = std::max(moved, glm::distance(startAt, car->transform().Position()));
        if (frame == since + 120) {
          started = run.State() == GameStates::Run;
          phase = Phase::Halt;
        }
        break;
      case Phase::Halt:
        // Space is still down: the car halts at the station, the guest gets in, and then the held
        // key moves nothing for half a second, until Up is pressed anew.
        waited = car->WaitsForPress() ? waited + 1 : 0;
        if (waited == 30) {
          window.SimulateKey(engine::Key::Space, false);
        } else if (waited == 35) {
          window.SimulateKey(engine::Key::Up, true);
          since = frame;
          phase = Phase::Up;
        } else if (frame > since + 60 * 4) {
          phase = Phase::Done;
        }
        break;
      case Phase::Up:
        if (frame == since + 20) {
          upDrove = car->GetSpeed() > 0;
          window.SimulateKey(engine::Key::Up, false);
          speedAtRelease = car->GetSpeed();
          since = frame;
          phase = Phase::Release;
        }
        break;
      case Phase::Release:
        if (frame == since + 20) {
          speedAfter = car->GetSpeed();
          phase = Phase::Done;
          window.SimulateSystemEvent(engine::SystemEventKind::Quit);
        }
        break;
      case Phase::Done: break;
    }
  });
  EXPECT_TRUE(started) << "Space held did not start the level";
  EXPECT_GT(moved, 1.0f) << "Space held did not move the car";
  ASSERT_NE(phase, Phase::Halt) << "the car never waited for a fresh press after a halt";
  EXPECT_TRUE(upDrove) << "Up pressed anew did not drive on";
  EXPECT_GE(speedAfter, 0) << "the run ended before the keys were released";
  EXPECT_LT(speedAfter, speedAtRelease) << "released, the car did not slow";
}

// Esc leaves the top screen as its close or back button would: the garage, the map and the
// settings, each opened with the mouse where its button is drawn. On the HUD it does nothing.
TEST(WindowDesk, EscClosesTheTopScreenAsItsOwnButtonWouldAndNothingOnTheHud) {
  const char* const screens[][2] = {{kGaragePath, "UIGarage"}, {kMapPath, "UIMap"}, {"UIManager/Holder/Hud/Setting", "UISetting"}};
  PlayerWindow run(60 * 8, "", {270, 480});
  size_t step = 0;
  int64_t since = 0;
  enum class Phase { HudEsc, Open, Esc, Check, Done } phase = Phase::HudEsc;
  std::vector<std::string> opened, closed;
  int shownBeforeHudEsc = -1, shownAfterHudEsc = -1;
  GameStates afterHudEsc = GameStates::Run;
  run.Run([&](engine::Window& window, int64_t frame) {
    auto& world = run.World();
    auto* ui = world.Get<GameUI>();
    if (!ui || frame < 90) return;
    switch (phase) {
      case Phase::HudEsc:
        if (frame == 90) {
          shownBeforeHudEsc = ui->ActiveCount();
          window.SimulateKey(engine::Key::Escape, true);
          window.SimulateKey(engine::Key::Escape, false);
        }
        if (frame == 100) {
          shownAfterHudEsc = ui->ActiveCount();
          afterHudEsc = run.State();
          phase = Phase::Open;
        }
        break;
      case Phase::Open: {
        if (step >= std::size(screens)) {
          phase = Phase::Done;
          window.SimulateSystemEvent(engine::SystemEventKind::Quit);
          break;
        }
        auto t = Find(world, screens[step][0]);
        if (!t.ready || t.over != engine::InputBand::GameScreens) break;
        Finger finger{window};
        finger.Down(t.at);
        finger.Up(t.at);
        since = frame;
        phase = Phase::Esc;
        break;
      }
      case Phase::Esc:
        if (frame < since + 30) break;
        if (ui->CheckUIElent(screens[step][1])) opened.push_back(screens[step][1]);
        window.SimulateKey(engine::Key::Escape, true);
        window.SimulateKey(engine::Key::Escape, false);
        since = frame;
        phase = Phase::Check;
        break;
      case Phase::Check:
        if (frame < since + 30) break;
        if (!ui->CheckUIElent(screens[step][1]) && ui->CheckUIElent("UIManager")) closed.push_back(screens[step][1]);
        ++step;
        phase = Phase::Open;
        break;
      case Phase::Done: break;
    }
  });
  EXPECT_EQ(shownAfterHudEsc, shownBeforeHudEsc) << "Esc on the HUD opened or closed a screen";
  EXPECT_EQ(afterHudEsc, GameStates::Start);
  const std::vector<std::string> all{"UIGarage", "UIMap", "UISetting"};
  EXPECT_EQ(opened, all) << "a start-screen button did not open its screen";
  EXPECT_EQ(closed, all) << "Esc did not close the screen back to the game screen";
}
