// The local mediation service's ads in the game window (SDL's "offscreen" driver on Mesa): a
// full-screen ad is above everything and takes every touch until its close button is pressed,
// banners and MRECs sit at their grid positions at the density of ScreenUtils, and the SDK is
// told the window's real size and density. The frames are kept in build/ad-window/ to look at.
#include "app/lib/game_session.h"
#include "app/lib/window_loop.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "engine/image/image.h"
#include "engine/platform/window.h"
#include "game/vehicle/car_controller.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/ads/banner_collapsiable.h"
#include "sdk/core/device.h"
#include "sdk/core/screen_utils.h"
#include "sdk/core/sdk_statics.h"
#include "sdk/mediation/local_mediation_service.h"
#include "test_support/run_game.h"
#include "test_support/temp_dir.h"
#include "test_support/window_session.h"
#include "test_support/pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace curbside;
using engine::PointerEventKind;

namespace {

std::filesystem::path KeptFrame(const std::string& name) {
  auto dir = std::filesystem::current_path() / "ad-window";
  std::filesystem::create_directories(dir);
  return dir / name;
}

// One windowed run of `frames` fixed steps on a fresh data folder; the last frame is saved to `png`.
struct WindowRun {
  TempDir dir;
  std::unique_ptr<GameSession> session;
  WindowRun(int frames, const std::filesystem::path& png, int width = 720, int height = 1280, bool autoplay = false) {
    // These runs are about how ads look and take touches, not about when the policy lets one come.
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "remote_config.json") << kNoInterstitialCadence;
    AppOptions o;
    o.noSplash = true;  // only the game
    o.dataDir = (dir / "data").string();
    o.frames = frames;
    o.width = width;
    o.height = height;
    o.autoplay = autoplay;
    o.screenshot = png.string();  // also steps the game by a fixed 1/60 s a frame
    session = StartWindowSession(o);
  }
  void Run(const WindowFrameHook& hook) { RunWindowSession(*session, hook); }
  CarController* Car() { return session->World().Get<CarController>(); }
};

}  // namespace

// An interstitial over a level being driven: holding the accelerator under it does nothing, its
// close button does nothing until the ad has run its length, then closes it and the one callback
// comes.
TEST(AdWindow, AFullScreenAdTakesEveryTouchUntilItsCloseButtonCloses) {
  WindowRun run(900, KeptFrame("after_interstitial.png"), 360, 640);
  const glm::vec2 pedal(180, 450);  // where a thumb holds the accelerator, clear of the screens' buttons
  enum class Phase { WaitReady, Drive, Ad, Closing, Closed } phase = Phase::WaitReady;
  int64_t phaseStart = 0;
  float driveStartSpeed = 0, driveEndSpeed = 0, lastSpeed = 0;
  int speedUps = 0, callbacks = 0, heldUnderAd = 0;
  bool earlyCloseIgnored = false, deviceSeesWindow = false;
  Tavrix::AdShowStatus status{};
  auto* ads = run.session->Mediation();
  ASSERT_NE(ads, nullptr);

  run.Run([&](engine::Window& window, int64_t frame) {
    // The close button: the top-right square of the full-screen ad (48 px at this size).
    const glm::vec2 size(window.DrawableSize());
    const float button = std::max(48.0f, std::min(size.x, size.y) * 0.11f);
    const glm::vec2 close(size.x - button * 1.3f + button / 2, button * 0.3f + button / 2);
    auto* car = run.Car();
    if (!car) return;
    const auto& device = Tavrix::Device::Current();
    if (frame == 10)
      deviceSeesWindow = device.ScreenWidth() == window.DrawableSize().x &&
                         device.ScreenHeight() == window.DrawableSize().y && device.Dpi() == window.Dpi();
    switch (phase) {
      case Phase::WaitReady: {
        auto* inter = Tavrix::AdsManager::GetInterstitialByName("inter_main");
        if (frame >= 90 && inter && inter->IsReadyToShow()) {
          window.SimulatePointer(PointerEventKind::Press, pedal);
          phase = Phase::Drive;
          phaseStart = frame;
        }
        break;
      }
      case Phase::Drive:
        if (frame == phaseStart + 5) driveStartSpeed = car->GetSpeed();
        if (frame == phaseStart + 40) {
          driveEndSpeed = car->GetSpeed();
          window.SimulatePointer(PointerEventKind::Release, pedal);
          Tavrix::AdsManager::ShowInterstitialImmediately("ingame_win", "inter_main", [&](Tavrix::AdShowStatus s) {
            ++callbacks;
            status = s;
          });
          phase = Phase::Ad;
          phaseStart = frame;
        }
        break;
      case Phase::Ad:
        if (!ads->IsShowingFullScreen()) break;
        if (heldUnderAd == 0) {
          window.SimulatePointer(PointerEventKind::Press, pedal);
          lastSpeed = car->GetSpeed();
        } else {
          if (car->GetSpeed() > lastSpeed + 1e-4f) ++speedUps;
          lastSpeed = car->GetSpeed();
        }
        ++heldUnderAd;
        if (heldUnderAd == 60) {
          window.SimulatePointer(PointerEventKind::Release, pedal);
          // Before the ad has run its length its close button is not there yet.
          window.SimulatePointer(PointerEventKind::Press, close);
          window.SimulatePointer(PointerEventKind::Release, close);
        }
        if (heldUnderAd == 62) earlyCloseIgnored = ads->IsShowingFullScreen();
        if (heldUnderAd == 60 * 6) {
          window.SimulatePointer(PointerEventKind::Press, close);
          window.SimulatePointer(PointerEventKind::Release, close);
          phase = Phase::Closing;
          phaseStart = frame;
        }
        break;
      case Phase::Closing:
        if (!ads->IsShowingFullScreen() && callbacks == 1) {
          phase = Phase::Closed;
          phaseStart = frame;
        }
        break;
      case Phase::Closed: break;
    }
  });

  EXPECT_TRUE(deviceSeesWindow) << "the SDK is not told the window's size and density";
  ASSERT_NE(phase, Phase::WaitReady) << "the interstitial never loaded";
  EXPECT_GT(driveEndSpeed, driveStartSpeed) << "the accelerator did not work before the ad, so the rest proves nothing";
  EXPECT_GE(heldUnderAd, 60) << "the ad never showed";
  EXPECT_EQ(speedUps, 0) << "the car sped up under the ad";
  EXPECT_TRUE(earlyCloseIgnored) << "the ad closed before it had run its length";
  EXPECT_EQ(phase, Phase::Closed) << "the close button did not close the ad";
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(status, Tavrix::AdShowStatus::ShowOk);
}

// A standard banner at the bottom over its cover, an MREC moved to the top: their sizes are
// 320x50 and 300x250 dp at the density ScreenUtils reports for the window.
TEST(AdWindow, ABannerAndAnMRecSitAtTheirGridPositionsAtTheScreensDensity) {
  const auto png = KeptFrame("banner_and_mrec.png");
  WindowRun run(600, png);
  bool requested = false;
  run.Run([&](engine::Window&, int64_t) {
    // Asked for once the ads have started; each shows when its unit has loaded.
    if (requested || Tavrix::AdsManager::IsInitialized != true) return;
    requested = true;
    Tavrix::AdsManager::ShowBanner("main", "banner_main");
    Tavrix::AdsManager::UpdateAdViewMRec("mrec_splash", {Tavrix::AdUnitPosition::Top, 0, 0, false});
    Tavrix::AdsManager::ShowMRec("level_win", "mrec_splash");
  });
  ASSERT_TRUE(requested) << "the ads never started";
  auto* ads = run.session->Mediation();
  EXPECT_TRUE(ads->IsViewVisible("local-banner-1"));
  EXPECT_TRUE(ads->IsViewVisible("local-mrec-1"));
  auto shot = engine::ReadImageFile(png);
  ASSERT_TRUE(shot);
  const float d = Tavrix::ScreenUtils::ScreenDpi() / 160.0f;
  const int W = shot->width, H = shot->height;
  const int bw = static_cast<int>(std::round(320 * d)), bh = static_cast<int>(std::round(50 * d));
  const int mw = static_cast<int>(std::round(300 * d)), mh = static_cast<int>(std::round(250 * d));
  ASSERT_LT(bw, W - 8);
  const glm::vec3 banner(1, 0.97f, 0.86f), mrec(0.93f, 0.95f, 1), cover(0, 0, 0);
  struct Probe {
    const char* what;
    int x, y;
    glm::vec3 rgb;
    bool is;
  };
  const int bx = (W - bw) / 2, mx = (W - mw) / 2;
  const Probe probes[] = {
      {"banner, left end", bx + 4, H - bh / 2, banner, true},
      {"banner, right end", bx + bw - 4, H - bh / 2, banner, true},
      {"above the banner", bx + 4, H - bh - 4, banner, false},
      {"left of the banner", bx - 4, H - bh / 2, banner, false},
      {"the cover beside the banner", 3, H - bh / 2, cover, true},
      {"MREC, top left", mx + 4, 6, mrec, true},
      {"MREC, bottom right", mx + mw - 4, mh - 4, mrec, true},
      {"below the MREC", mx + 4, mh + 4, mrec, false},
      {"left of the MREC", mx - 4, 6, mrec, false},
  };
  for (const auto& p : probes) {
    auto px = shot->Pixel(p.x, p.y);
    EXPECT_EQ(Near(px, p.rgb), p.is) << p.what << " at (" << p.x << ", " << p.y << ") is " << Show(px)
                                     << "; density " << d << ", frame in " << png.string();
  }
}

// The collapsible banner pops up over the start screen: the garage, map and perspective buttons
// are drawn in the half it leaves, over the game and not under its backdrop.
TEST(AdWindow, WithTheCollapsibleBannerUpTheStartScreensButtonsAreSeenInTheOtherHalf) {
  const auto png = KeptFrame("start_screen_collapsible.png");
  WindowRun run(330, png);
  auto* collapsible = Tavrix::AdsManager::Instance()->GetBannerCollapsible();
  ASSERT_NE(collapsible, nullptr);
  struct Part {
    const char* path;
    glm::vec3 rgb;
    glm::vec4 box{0};  // pixels: x0, y0, x1, y1
  };
  Part parts[] = {{"UIManager/Holder/Start/SkinMenu", {0.55f, 0.35f, 0.85f}},
                  {"UIManager/Holder/Start/Map", {0.2f, 0.65f, 0.6f}},
                  {"UIManager/Holder/Start/Perspective", {0.2f, 0.45f, 0.85f}}};
  bool shown = false;
  run.Run([&](engine::Window&, int64_t frame) {
    // The side buttons have slid in by then.
    if (frame == 200) Tavrix::AdsManager::BannerCollapsibleActive(0);
    shown = collapsible->IsShowing();
    auto* canvas = run.session->World().Get<engine::Canvas>();
    if (!canvas || !shown) return;
    for (auto& part : parts) {
      auto* t = canvas->transform().Find(part.path);
      auto* rt = t ? t->gameObject().GetComponent<engine::RectTransform>() : nullptr;
      if (!rt) continue;
      glm::vec2 a = canvas->CanvasToPixel(glm::vec2(rt->ToCanvas() * glm::vec3(rt->LocalMin(), 1)));
      glm::vec2 b = canvas->CanvasToPixel(glm::vec2(rt->ToCanvas() * glm::vec3(rt->LocalMax(), 1)));
      part.box = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
  });
  ASSERT_TRUE(shown) << "the collapsible banner is not up in the last frame";
  auto shot = engine::ReadImageFile(png);
  ASSERT_TRUE(shot);
  const glm::vec4 backdrop = collapsible->BackdropRect({static_cast<float>(shot->width), static_cast<float>(shot->height)});
  for (const auto& part : parts) {
    SCOPED_TRACE(part.path);
    ASSERT_GT(part.box.z - part.box.x, 20) << "not laid out";
    EXPECT_TRUE(part.box.w <= backdrop.y || part.box.y >= backdrop.y + backdrop.w)
        << "drawn at y " << part.box.y << " to " << part.box.w << ", the backdrop from " << backdrop.y;
    // Inside its rounded edge, below its caption.
    const int x = static_cast<int>(part.box.x + 14), y = static_cast<int>(part.box.w - 12);
    auto px = shot->Pixel(x, y);
    EXPECT_TRUE(Near(px, part.rgb, 10)) << "at (" << x << ", " << y << ") the frame is " << Show(px) << "; frame in "
                                        << png.string();
  }
}

// With the bot at the wheel no one presses an ad's close button: an interstitial closes by itself
// after its length, and the game stands still under it.
TEST(AdWindow, WithTheBotDrivingAFullScreenAdClosesByItself) {
  WindowRun run(900, KeptFrame("autoplay.png"), 180, 320, true);
  auto* ads = run.session->Mediation();
  int64_t shownAt = -1, closedAt = -1;
  bool asked = false;
  double shownGameTime = 0, gameTimeMoved = 0;
  run.Run([&](engine::Window&, int64_t frame) {
    auto& clock = run.session->World().GetClock();
    auto* inter = Tavrix::AdsManager::GetInterstitialByName("inter_main");
    if (!asked && frame >= 120 && inter && inter->IsReadyToShow()) {
      asked = true;
      Tavrix::AdsManager::ShowInterstitialImmediately("ingame_win", "inter_main", [](Tavrix::AdShowStatus) {});
    }
    bool showing = ads->IsShowingFullScreen();
    if (showing && shownAt < 0) {
      shownAt = frame;
      shownGameTime = clock.Time();
    }
    if (showing) gameTimeMoved = std::max(gameTimeMoved, clock.Time() - shownGameTime);
    if (!showing && shownAt >= 0 && closedAt < 0) closedAt = frame;
  });
  ASSERT_GE(shownAt, 0) << "the interstitial never showed";
  ASSERT_GE(closedAt, 0) << "the interstitial stayed up";
  EXPECT_NEAR(static_cast<double>(closedAt - shownAt), 5 * 60, 10);
  EXPECT_EQ(gameTimeMoved, 0) << "the game's time ran under the full-screen ad";
}
