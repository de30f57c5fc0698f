/*
 * Runs the connectivity checker against a probe endpoint owned by the test and watches the popup,
 * the game's time scale and the ad banner follow the result. StartCheck() begins a loop of passes:
 * the platform is asked whether there is a network, and on some passes a HEAD request is sent as
 * well. StepPasses() moves the game on by whole passes, so the checks after it see a finished
 * pass. The pause is shared through GamePause, so the time scale comes back only when the last
 * holder has let go.
 */
#include "sdk/services/internet_checker.h"

#include "sdk/core/game_pause.h"
#include "sdk/core/sdk_canvas.h"
#include "test_support/ads_fixture.h"
#include "test_support/local_http_server.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <mutex>

using namespace Tavrix;

namespace {

// A connectivity endpoint of our own on 127.0.0.1 that answers the probe with a chosen status.
struct ProbeServer {
  LocalHttpServer http;
  // Atomic, as are the hang flag's reads, because the test sets them while the server's threads
  // use them.
  std::atomic<int> status{204};
  std::atomic<bool> hang{false};
  std::mutex mutex;
  std::vector<std::string> seen;  // "METHOD path"

  ProbeServer() {
    // httplib also serves HEAD requests through Get handlers, so the method is recorded to tell
    // which one was sent.
    http.server().Get("/generate_204", [this](const httplib::Request& req, httplib::Response& res) {
      {
        // The lock covers the recording alone. If it were still held during Hold(), Seen() would
        // block the test for as long as the probe hangs.
        std::lock_guard lock(mutex);
        seen.push_back(req.method + " " + req.path);
      }
      if (hang) http.Hold();
      res.status = status;
      // The redirect points back at this same route, so a client that followed it would leave a
      // second entry in `seen`.
      if (status == 302) res.set_header("Location", "/generate_204");
    });
    http.Start();
  }
  std::vector<std::string> Seen() {
    std::lock_guard lock(mutex);
    return seen;
  }
};

struct InternetCheckerTest : AdsFixture {
  ProbeServer server;

  SdkSettings CheckerSettings() {
    auto s = AdsSettings();
    s.NETWORK_CHECK_ENABLE = true;
    s.NETWORK_CHECK_NOTIFY_TEMPLATE = "sdk/PopupNoInternet";
    // Short, so that the slow-answer case times out quickly.
    s.NETWORK_CHECK_TIMEOUT = 0.15f;
    return s;
  }
  InternetChecker& Start(SdkSettings settings) {
    // The probe address is replaced before the SDK starts, so that probes go to the test's own
    // server.
    InternetChecker::SetProbeUrlOverride(server.http.Url("/generate_204"));
    StartAds(std::move(settings));
    return *InternetChecker::Instance();
  }
  InternetChecker& Start() { return Start(CheckerSettings()); }
  // Steps frames until the loop has finished `passes` more passes. While a probe is out the test
  // waits for the local server (a millisecond at a time) rather than running frames through it.
  bool StepWhile(InternetChecker& checker, const std::function<bool()>& more) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (more()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (checker.IsProbing()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      else world->StepFrames(1);
    }
    return true;
  }
  void StepPasses(InternetChecker& checker, int passes) {
    // The goal is counted from the passes already made, so calls can follow one another within a
    // test.
    int until = checker.Passes() + passes;
    ASSERT_TRUE(StepWhile(checker, [&] { return checker.Passes() < until; }));
  }
};

}  // namespace

TEST_F(InternetCheckerTest, EachAnswerOfTheProbeAndTheLoopsTimes) {
  struct Case {
    const char* name;
    bool network;
    int status;
    bool hang;
    bool popup;  // after the first pass
  };
  const Case cases[] = {
      {"no network: nothing sent, popup at once", false, 204, false, true},
      {"204: online", true, 204, false, false},
      {"200: an answer, but not the endpoint's", true, 200, false, true},
      {"302: a captive portal's redirect is not followed", true, 302, false, true},
      {"a slow answer times out", true, 204, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Restarts the fixture for each row so that pass and probe counts begin at zero. Tearing down
    // first matches the SetUp() that the framework has already run, and its final TearDown()
    // matches the last SetUp() here.
    TearDown();
    SetUp();
    ProbeServer local;
    local.status = c.status;
    local.hang = c.hang;
    device->reachable = c.network;
    InternetChecker::SetProbeUrlOverride(local.http.Url("/generate_204"));
    StartAds(CheckerSettings());
    auto& checker = *InternetChecker::Instance();
    AdsManager::ShowBanner("ingame", "banner");
    auto* banner = Max().GetBannerByName("banner");
    ASSERT_TRUE(banner->IsShowing);
    // A scale other than 1 shows that closing the popup restores the earlier value and does not
    // simply set 1.
    clock().SetTimeScale(0.5);

    InternetChecker::StartCheck(0);
    StepPasses(checker, 1);
    EXPECT_EQ(checker.IsPopupShown(), c.popup);
    EXPECT_EQ(InternetChecker::IsNetworkReachable(), !c.popup);
    EXPECT_EQ(clock().TimeScale(), c.popup ? 0.0 : 0.5) << "the popup pauses the game";
    EXPECT_EQ(banner->IsShowing, !c.popup) << "banners leave the screen with the popup";
    if (c.network) {
      EXPECT_EQ(local.Seen(), std::vector<std::string>{"HEAD /generate_204"}) << "one probe, no redirect followed";
      EXPECT_EQ(checker.LastProbePass(), 1) << "the first pass probes at once";
    } else {
      EXPECT_TRUE(local.Seen().empty());
      EXPECT_EQ(checker.ProbesSent(), 0);
      // Offline, the platform is asked again every 0.15 s of real time, with no probe.
      double before = Now();
      StepPasses(checker, 4);
      // Four waits of 0.15 s take at least 0.6 s; the upper limit of 0.8 s leaves some room for
      // whole frames.
      EXPECT_GE(Now() - before, 4 * 0.15);
      EXPECT_LT(Now() - before, 4 * 0.2);
      EXPECT_EQ(checker.ProbesSent(), 0);
      device->reachable = true;
      InternetChecker::SetProbeUrlOverride(local.http.Url("/generate_204"));
    }
    if (!c.network) continue;
    if (c.popup) {
      // A failed probe is offline for its own pass only: the next pass, without a probe, is online.
      local.http.Release();
      StepPasses(checker, 1);
      EXPECT_FALSE(checker.IsPopupShown());
      EXPECT_EQ(clock().TimeScale(), 0.5);
      EXPECT_TRUE(banner->IsShowing) << "the banner it took away comes back";
    }
    // The next probe is made 60 passes after the first: in pass 61.
    ASSERT_TRUE(StepWhile(checker, [&] { return checker.ProbesSent() < 2; }));
    // The first probe is in pass 1, and 1 + 60 = 61.
    EXPECT_EQ(checker.LastProbePass(), 61);
  }
}

TEST_F(InternetCheckerTest, ThePopupHoldsTheSharedPauseAndItsButtonsWork) {
  auto& checker = Start();
  device->reachable = false;
  // A time scale of 0 stays 0 after the popup.
  clock().SetTimeScale(0);
  InternetChecker::StartCheck(0);
  StepPasses(checker, 1);
  ASSERT_TRUE(checker.IsPopupShown());
  // Stopping the loop must take the popup down by itself, as no further pass will come to do it.
  InternetChecker::StopCheck();
  EXPECT_FALSE(checker.IsPopupShown());
  EXPECT_EQ(clock().TimeScale(), 0);

  // The ad break pauses too: closing the popup does not lift its pause.
  clock().SetTimeScale(1);
  int adBreak = 0;
  // The address of the local variable identifies the holder, so Release() below has to pass the
  // same one.
  GamePause::Hold(clock(), &adBreak);
  InternetChecker::StartCheck(0);
  StepPasses(checker, 1);
  ASSERT_TRUE(checker.IsPopupShown());
  // The close button hides it; the next pass opens it again while still offline.
  auto l = InternetCheckerObject::LayoutFor({1080, 1920});
  // The point lies 5 units inside the button's corner. The layout and Press() must be given the
  // same screen size, or the point would not match the button.
  EXPECT_TRUE(SdkCanvas::Press({l.close.x + 5, l.close.y + 5}, {1080, 1920}));
  EXPECT_FALSE(checker.IsPopupShown());
  EXPECT_EQ(clock().TimeScale(), 0) << "the ad break still holds the game";
  StepPasses(checker, 1);
  EXPECT_TRUE(checker.IsPopupShown());
  EXPECT_TRUE(SdkCanvas::Press({l.settings.x + 5, l.settings.y + 5}, {1080, 1920}));
  EXPECT_EQ(device->networkSettingsOpened, 1);
  EXPECT_TRUE(SdkCanvas::BlocksInput({10, 10}, {1080, 1920})) << "nothing reaches the game behind it";
  device->reachable = true;
  StepPasses(checker, 1);
  EXPECT_FALSE(checker.IsPopupShown());
  EXPECT_EQ(clock().TimeScale(), 0);
  GamePause::Release(clock(), &adBreak);
  // The popup has gone and the ad break was the last holder, so its release brings back the scale
  // of 1 set before the first hold.
  EXPECT_EQ(clock().TimeScale(), 1);
}

TEST_F(InternetCheckerTest, SwitchedOffOrWithoutATemplateNothingStarts) {
  struct Case {
    const char* name;
    bool enable;
    const char* remote;
    const char* templ;
    bool errorLine;
  };
  // Each row spoils one condition and keeps the others good, so the row that fails names its
  // cause.
  const Case cases[] = {
      {"NETWORK_CHECK_ENABLE off", false, "true", "sdk/PopupNoInternet", false},
      {"the remote switch off", true, "false", "sdk/PopupNoInternet", false},
      {"no template", true, "true", "sdk/NoSuchPopup", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    remoteDefaultValues["internet_checker_active"] = c.remote;
    auto s = CheckerSettings();
    s.NETWORK_CHECK_ENABLE = c.enable;
    s.NETWORK_CHECK_NOTIFY_TEMPLATE = c.templ;
    // Offline on purpose: a checker that did start would open its popup, which gives its absence
    // below a meaning.
    device->reachable = false;
    engine::LogCapture log;
    auto& checker = Start(s);
    InternetChecker::StartCheck(0);
    // Plain frames are used because StepPasses() would wait for a pass that does not come and fail
    // at its time limit.
    world->StepFrames(5);
    EXPECT_EQ(checker.Popup(), nullptr);
    EXPECT_FALSE(checker.IsChecking());
    // A checker that is switched off stays silent; only the template that cannot be found is
    // reported.
    EXPECT_EQ(log.Contains("InternetCheck: popupNoInternet is null"), c.errorLine);
  }
}
