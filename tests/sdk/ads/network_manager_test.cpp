// Loading, retries, time-outs, expiry and the show decision of the working back-end on the local
// mediation service.
#include "test_support/ads_fixture.h"

#include <map>
#include <random>

using namespace Tavrix;

namespace {

// Runs ad scenarios on a scripted local mediation service and checks what the game would observe.
// A test starts ads, scripts how a unit answers, loads or shows it through Max() or AdsManager,
// then steps the clock and compares statuses, callbacks, log lines and visible views. Time moves
// only when a test steps it, so waits of seconds or an hour are exact checkpoints. The recorder
// below turns interstitial load events into clock times, from which the retry test works out its
// gaps.
struct LoadTimes {
  // OnLoadEvent marks the start of a load, not its success: the silent-load test counts one
  // although no answer ever comes. Differences between neighbouring entries are therefore the
  // waits between attempts.
  std::vector<double> load, failed;
  int ids[2] = {0, 0};
  explicit LoadTimes(const engine::Clock& clock) {
    ids[0] = AdsManagerCallbacks::Interstitial.OnLoadEvent.Add([this, &clock](const AdData&) { load.push_back(clock.Time()); });
    ids[1] = AdsManagerCallbacks::Interstitial.OnLoadedFailedEvent.Add(
        [this, &clock](const AdData&, float, const std::string&) { failed.push_back(clock.Time()); });
  }
};

}  // namespace

using NetworkManagerTest = AdsFixture;

// With a fill rate of 0 and no latency every attempt fails at once, so the gaps between loads are
// purely the retry waits.
TEST_F(NetworkManagerTest, RetriesGrowToTheirCapNeverStopAndStallWhileTheGameIsFrozen) {
  StartAds();
  Script("inter", [](LocalAdScript& s) {
    s.fillRate = 0;
    s.latencyMin = s.latencyMax = 0;
  });
  LoadTimes times(clock());
  Max().LoadInterstitial("inter");
  // The five waits add up to 30 s, putting loads at about 0, 2, 6, 14, 22 and 30 s. The extra 4 s
  // leaves the clock halfway through the next 8 s wait, which the freeze below then interrupts.
  StepSecondsFast(2 + 4 + 8 + 8 + 8 + 4);
  // A fatal check, because the loop below indexes the first six entries.
  ASSERT_GE(times.load.size(), 6u);
  std::vector<double> gaps;
  for (size_t i = 1; i < 6; ++i) gaps.push_back(times.load[i] - times.load[i - 1]);
  const double expected[] = {2, 4, 8, 8, 8};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(gaps[i], expected[i], 0.3) << "retry " << i + 1;

  // Frozen game: the scaled-time wait does not run out.
  size_t before = times.load.size();
  clock().SetTimeScale(0);
  StepSecondsFast(30);
  EXPECT_EQ(times.load.size(), before);
  clock().SetTimeScale(1);
  // Nine seconds covers a whole capped wait of 8 s, so a load must follow however much of the wait
  // was left when the game froze.
  StepSecondsFast(9);
  EXPECT_GT(times.load.size(), before);

  // One success resets the attempts: the next failure waits 2 s again.
  Script("inter", [](LocalAdScript& s) { s.latencyMin = s.latencyMax = 0; });
  // Again longer than the 8 s cap: the pending retry has to run out before the now successful
  // script can answer it.
  StepSecondsFast(9);
  auto* unit = Max().GetInterstitialByName("inter");
  ASSERT_EQ(unit->Status, AdStatus::Loaded);
  EXPECT_EQ(unit->LoadedRetryAttempts, 0);
  // The unit holds a loaded ad at this point. Losing readiness at once lets the manual load below
  // start, and the fill rate of 0 makes it fail.
  Script("inter", [](LocalAdScript& s) {
    s.fillRate = 0;
    s.readyLostAfter = 0;
    s.latencyMin = s.latencyMax = 0;
  });
  times.load.clear();
  Max().LoadInterstitial("inter");
  // Three seconds holds the load at 0 s and its retry at 2 s. Had the attempts not been reset, the
  // wait would still be 8 s and the second entry would be missing.
  StepSecondsFast(3);
  ASSERT_GE(times.load.size(), 2u);
  EXPECT_NEAR(times.load[1] - times.load[0], 2, 0.3);
}

TEST_F(NetworkManagerTest, ASilentLoadIsRefusedUntilItsTimeOutThenRestarted) {
  struct Case {
    const char* unit;
    double refusedAt, restartedAt;
  };
  // The two times bracket each time-out without fixing it: an interstitial's lies between 100 and
  // 130 s, a banner's between 50 and 70 s. Changing a time-out within its bracket keeps the test
  // passing.
  const Case cases[] = {{"inter", 100, 130}, {"banner", 50, 70}};
  StartAds();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    Script(c.unit, [](LocalAdScript& s) { s.neverAnswers = true; });
    std::vector<std::string> failures;
    int loads = 0;
    auto& events = std::string(c.unit) == "banner" ? AdsManagerCallbacks::Banner : AdsManagerCallbacks::Interstitial;
    int a = events.OnLoadEvent.Add([&](const AdData&) { ++loads; });
    int b = events.OnLoadedFailedEvent.Add([&](const AdData&, float, const std::string& e) { failures.push_back(e); });
    auto load = [&] {
      if (std::string(c.unit) == "banner") Max().LoadBanner("banner");
      else Max().LoadInterstitial("inter");
    };
    double start = Now();
    load();
    EXPECT_EQ(loads, 1);
    // Time already spent is subtracted, so both checkpoints count from the first load and not from
    // the previous step.
    StepSecondsFast(c.refusedAt - (Now() - start));
    engine::LogCapture log;
    load();
    // The count stays at 1 because a refused load raises no load event; the log line is its only
    // trace.
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(log.Contains(fmt::format("AppLovinManager:Load{}: Unable to load ad '{}'. Reason: Ad status is Loading",
                                         std::string(c.unit) == "banner" ? "Banner" : "Interstitial", c.unit)));
    EXPECT_TRUE(failures.empty());
    StepSecondsFast(c.restartedAt - (Now() - start));
    load();
    // The abandoned load is reported as one failure, and the count of 2 below shows that a new
    // load took its place.
    EXPECT_EQ(failures, std::vector<std::string>{"Load ad time out"});
    EXPECT_EQ(loads, 2);
    // Both listeners hold references to this pass's locals, so they must go before the pass ends.
    events.OnLoadEvent.Remove(a);
    events.OnLoadedFailedEvent.Remove(b);
  }
}

// Readiness and status are separate: a unit can stay Loaded while its ad can no longer be shown.
// Whether a new load is accepted has to follow readiness, or such a unit would never load again.
TEST_F(NetworkManagerTest, ALoadedAdThatIsNoLongerReadyLoadsAgain) {
  StartAds();
  auto* unit = Max().GetInterstitialByName("inter");
  Max().LoadInterstitial("inter");
  ASSERT_TRUE(StepUntil([&] { return unit->IsReadyToShow(); }));

  // Expired after its hour.
  StepSecondsFast(3601);
  EXPECT_FALSE(unit->IsReadyToShow());
  // Expiry leaves the status alone; only IsReadyToShow changes.
  EXPECT_EQ(unit->Status, AdStatus::Loaded);
  Max().LoadInterstitial("inter");
  EXPECT_EQ(unit->Status, AdStatus::Loading);
  ASSERT_TRUE(StepUntil([&] { return unit->IsReadyToShow(); }));

  // The SDK let it go.
  Script("inter", [](LocalAdScript& s) { s.readyLostAfter = 30; });
  Max().GetInterstitialByName("inter");
  // Drops the ad that is still ready, so that the next load brings one under the new script.
  unit->Reset();
  Max().LoadInterstitial("inter");
  ASSERT_TRUE(StepUntil([&] { return unit->IsReadyToShow(); }));
  // One second past the scripted 30 and far below the hour, so expiry cannot be what makes the ad
  // unready.
  StepSecondsFast(31);
  EXPECT_FALSE(unit->IsReadyToShow());
  Max().LoadInterstitial("inter");
  EXPECT_EQ(unit->Status, AdStatus::Loading);
  EXPECT_TRUE(StepUntil([&] { return unit->IsReadyToShow(); }));
}

TEST_F(NetworkManagerTest, ABannerShownBeforeItsLoadAppearsOnceLoaded) {
  StartAds();
  auto* banner = Max().GetBannerByName("banner");
  EXPECT_FALSE(banner->IsReadyToShow());
  AdsManager::ShowBanner("ingame", "banner");
  // IsShowing records that the banner is wanted, not that it can be seen: it is true here while
  // the load is running and the view is still hidden.
  EXPECT_TRUE(banner->IsShowing);
  EXPECT_EQ(banner->LoadStatus, AdStatus::Loading);
  EXPECT_FALSE(mediation->IsViewVisible("banner_id"));
  ASSERT_TRUE(StepUntil([&] { return banner->LoadStatus == AdStatus::Loaded; }));
  // The view is checked a frame after the status turns Loaded, which leaves the manager a step in
  // which to put it up.
  world->StepFrames(1);
  EXPECT_TRUE(mediation->IsViewVisible("banner_id"));

  // Taken off by a dismiss and put back by its restore; a second restore shows nothing more.
  AdsManager::ShowMRec("level_win", "mrec");
  ASSERT_TRUE(StepUntil([&] { return mediation->IsViewVisible("mrec_id"); }));
  AdsManager::DismissBannerMRecs();
  EXPECT_FALSE(mediation->IsViewVisible("banner_id"));
  EXPECT_FALSE(mediation->IsViewVisible("mrec_id"));
  AdsManager::RestoreBannerMRecs();
  EXPECT_TRUE(mediation->IsViewVisible("banner_id"));
  EXPECT_TRUE(mediation->IsViewVisible("mrec_id"));
  // Hiding by name withdraws the wish to show the banner, so the restore that follows must not
  // bring it back.
  AdsManager::HideBanner("banner");
  AdsManager::RestoreBannerMRecs();
  EXPECT_FALSE(mediation->IsViewVisible("banner_id"));
}

// In the window an ad waits for its close button (the top-right square): an interstitial's only
// once it has run its length, a rewarded ad's at any time, paying only when watched to its end.
// Every press while it shows is the ad's.
TEST_F(NetworkManagerTest, InTheWindowAFullScreenAdClosesOnItsButtonAndARewardNeedsTheWholeAd) {
  StartAds();
  mediation->SetInteractive(true);
  // The button is 11% of the width but at least 48 px, a floor that applies below a width of about
  // 437. At 1080 it is 118.8 px, and the centre computed below is about (985, 95).
  const float W = static_cast<float>(device->width), button = std::max(48.0f, W * 0.11f);
  const glm::vec2 close(W - button * 1.3f + button / 2, button * 0.3f + button / 2);
  struct Case {
    const char* what;
    bool rewarded;
    double closeAfter;
    bool closes, earned;
  };
  // With a length of 5 s, closing after 2 s is early and after 6 s is late. The interstitial
  // ignores the early press, while the rewarded ad closes on it and pays nothing.
  const Case cases[] = {{"interstitial, too early", false, 2, false, false},
                        {"interstitial, after its length", false, 6, true, false},
                        {"rewarded, left early", true, 2, true, false},
                        {"rewarded, watched to the end", true, 6, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Script(c.rewarded ? "reward" : "inter", [](LocalAdScript& s) { s.length = 5; });
    int calls = 0;
    bool earned = false;
    if (c.rewarded) {
      Max().LoadRewarded("reward");
      ASSERT_TRUE(StepUntil([&] { return Max().GetRewardedByName("reward")->IsReadyToShow(); }));
      AdsManager::ShowRewarded("ingame_continue", [&](AdShowStatus, bool e) {
        ++calls;
        earned = e;
      }, false);
    } else {
      Max().LoadInterstitial("inter");
      ASSERT_TRUE(StepUntil([&] { return Max().GetInterstitialByName("inter")->IsReadyToShow(); }));
      AdsManager::ShowInterstitialImmediately("ingame_win", "inter", [&](AdShowStatus) { ++calls; });
    }
    world->StepSeconds(c.closeAfter);
    // Past its length the ad must still be up, since in interactive mode only the button ends it.
    ASSERT_TRUE(mediation->IsShowingFullScreen()) << "it closed by itself";
    EXPECT_TRUE(mediation->BlocksInput(10, 1500));
    EXPECT_TRUE(mediation->Press(10, 1500));  // not the button: taken, and nothing happens
    // Press returns true even when it is too early to close: the ad takes the touch either way,
    // and only the state after the next step tells the cases apart.
    EXPECT_TRUE(mediation->Press(close.x, close.y));
    world->StepSeconds(1.5);
    EXPECT_EQ(mediation->IsShowingFullScreen(), !c.closes);
    if (!c.closes) {
      EXPECT_EQ(calls, 0);
      // For the early interstitial this adds 5 - 2 = 3 s to the 2 + 1.5 already run. At 6.5 s the
      // ad is past its length and the same press closes it.
      world->StepSeconds(c.closeAfter < 5 ? 5 - c.closeAfter : 0);
      EXPECT_TRUE(mediation->Press(close.x, close.y));
      world->StepSeconds(1.5);
      EXPECT_FALSE(mediation->IsShowingFullScreen());
    }
    // Checked on both paths: an ignored press must not use up the single callback, and the later
    // close must not add another.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(earned, c.earned);
    EXPECT_FALSE(mediation->BlocksInput(10, 1500));
  }
}

// A phone's notch (100 px at the top) and home bar (60 px at the bottom): a banner's height
// counts the inset on its side, the views sit inside the safe area, and an MREC placed by a point
// lands where the unit computed it.
TEST_F(NetworkManagerTest, BannerHeightsAndViewsKeepToTheSafeArea) {
  device->width = 1080;
  device->height = 1920;
  device->dpi = 420;
  // The rectangle's y counts from the bottom, so 60 is the home bar and the height of 1760 leaves
  // 100 at the top. BlocksInput below counts y from the top.
  device->safeArea = ScreenRect{0, 60, 1080, 1920 - 60 - 100};
  StartAds();
  // The last argument leaves the inset out when true. When false the side decides which inset is
  // added: 131 + 60 = 191 at the bottom and 131 + 100 = 231 at the top, TopRight included.
  EXPECT_EQ(AdsManager::GetBannerHeightInPx(AdUnitSize::Banner, AdUnitPosition::Bottom, true), 131);
  EXPECT_EQ(AdsManager::GetBannerHeightInPx(AdUnitSize::Banner, AdUnitPosition::Bottom, false), 131 + 60);
  EXPECT_EQ(AdsManager::GetBannerHeightInPx(AdUnitSize::Banner, AdUnitPosition::TopRight, false), 131 + 100);

  AdsManager::ShowBanner("ingame", "banner");
  ASSERT_TRUE(StepUntil([&] { return mediation->IsViewVisible("banner_id"); }));
  // The banner should cover y from 1729 to 1860. The three probes are 1855 just inside it, 1890 on
  // the home bar and 1724 just above it.
  EXPECT_TRUE(mediation->BlocksInput(540, 1920 - 60 - 5));
  EXPECT_FALSE(mediation->BlocksInput(540, 1920 - 30)) << "the banner sits on the home bar";
  EXPECT_FALSE(mediation->BlocksInput(540, 1920 - 60 - 131 - 5));
  // BlocksInput takes only a point and does not say which view covers it, so the banner must be
  // gone before the MREC is probed.
  AdsManager::HideBanner("banner");

  AdsManager::UpdateAdViewMRec("mrec", {AdUnitPosition::Top, 0, 0, false});
  AdsManager::ShowMRec("level_win", "mrec");
  ASSERT_TRUE(StepUntil([&] { return mediation->IsViewVisible("mrec_id"); }));
  EXPECT_TRUE(mediation->BlocksInput(540, 100 + 5));
  EXPECT_FALSE(mediation->BlocksInput(540, 50)) << "the MREC sits under the notch";

  // Placed by offsets from the bottom right (new options count from the next show): the view's
  // corner is the unit's own point.
  AdsManager::HideMRec("mrec");
  AdsManager::UpdateAdViewMRec("mrec", {AdUnitPosition::BottomRight, -10, -20, false});
  AdsManager::ShowMRec("level_win", "mrec");
  auto* mrec = Max().GetMRecByName("mrec");
  ASSERT_NE(mrec, nullptr);
  const glm::vec2 corner = mrec->GetMRecCustomPosition();
  ASSERT_TRUE(StepUntil([&] { return mediation->IsViewVisible("mrec_id"); }));
  // Points 3 px to either side of the corner pin it as the view's top left: inside towards the
  // lower right, outside towards the upper left.
  EXPECT_TRUE(mediation->BlocksInput(corner.x + 3, corner.y + 3));
  EXPECT_FALSE(mediation->BlocksInput(corner.x - 3, corner.y - 3));
}

TEST_F(NetworkManagerTest, TheRewardCountsWhenItComesWithinHalfASecondOfTheClose) {
  struct Case {
    LocalAdScript::Reward reward;
    bool earned;
  };
  // The window is half a second after the close, so 0.3 s counts and 0.7 s does not.
  const Case cases[] = {{LocalAdScript::Reward::Before, true},
                        {LocalAdScript::Reward::After03, true},
                        {LocalAdScript::Reward::After07, false},
                        {LocalAdScript::Reward::Never, false}};
  StartAds();
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.reward));
    Script("reward", [&](LocalAdScript& s) {
      s.reward = c.reward;
      s.length = 2;
    });
    Max().LoadRewarded("reward");
    ASSERT_TRUE(StepUntil([&] { return Max().GetRewardedByName("reward")->IsReadyToShow(); }));
    int calls = 0;
    AdShowStatus status{};
    bool earned = false;
    AdsManager::ShowRewarded("ingame_continue", [&](AdShowStatus s, bool e) {
      ++calls;
      status = s;
      earned = e;
    }, false);
    // The ad runs 2 s and the latest reward comes at about 2.7 s, so by 4 s it has arrived and had
    // its chance to cause a wrong second callback.
    world->StepSeconds(4);
    EXPECT_EQ(calls, 1);
    // The status tells only that the ad was shown; a missing reward is reported through the flag
    // alone.
    EXPECT_EQ(status, AdShowStatus::ShowOk);
    EXPECT_EQ(earned, c.earned);
  }
}

TEST_F(NetworkManagerTest, EveryShowEndsInExactlyOneStatus) {
  struct Case {
    const char* what;
    std::function<void(AdsFixture&)> prepare;
    std::function<void(AdShowDone)> show;
    AdShowStatus expected;
  };
  // Builds the show step of a case. The wait is how long the request may hold on for a load, the
  // delay is the pause before a ready ad is shown, and everything is captured by copy because the
  // returned function runs later.
  auto inter = [](double wait = 0, double delay = 0, std::string name = "inter") {
    return [=](AdShowDone done) { AdsManager::Instance()->GetIntersNetwork()->ShowInterstitial("p", name, wait, delay, done); };
  };
  auto loadInter = [](AdsFixture& f) {
    f.Max().LoadInterstitial("inter");
    // A failed ASSERT leaves only this lambda, not the test, so the case then goes on to its own
    // checks.
    ASSERT_TRUE(f.StepUntil([&] { return f.Max().GetInterstitialByName("inter")->IsReadyToShow(); }));
  };
  // A wait of 0 makes an unloaded unit end at once, with the connection choosing between
  // AdNotAvailable and NoInternet. With a wait the request loads first, and it ends in ShowOk or,
  // when no answer comes, LoadTimeOut.
  const Case cases[] = {
      {"shown", loadInter, inter(), AdShowStatus::ShowOk},
      {"shown after a delay", loadInter, inter(0, 0.5), AdShowStatus::ShowOk},
      {"no such unit", nullptr, inter(0, 0, "nope"), AdShowStatus::AdUnitNotExists},
      {"not loaded", nullptr, inter(), AdShowStatus::AdNotAvailable},
      {"not loaded, offline", [](AdsFixture& f) { f.device->reachable = false; }, inter(), AdShowStatus::NoInternet},
      {"loads in time", nullptr, inter(3), AdShowStatus::ShowOk},
      {"load never answers",
       [](AdsFixture& f) { f.Script("inter", [](LocalAdScript& s) { s.neverAnswers = true; }); }, inter(1),
       AdShowStatus::LoadTimeOut},
      {"display fails",
       [loadInter](AdsFixture& f) {
         // The script goes in before the load, so the ad becomes ready normally and fails only
         // when it is displayed.
         f.Script("inter", [](LocalAdScript& s) { s.displayFailureRate = 1; });
         loadInter(f);
       },
       inter(), AdShowStatus::ShowFailed},
      {"open ad not loaded", nullptr,
       [](AdShowDone done) { AdsManager::ShowOpenAd("return_game", "openad", done); }, AdShowStatus::AdNotAvailable},
  };
  StartAds();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases share one running back-end, so the connection, the units and the script are put back
    // first. Otherwise an ad left over from one case would satisfy a later "not loaded" one.
    device->reachable = true;
    for (auto& u : Max().Interstitials()) u->Reset();
    Script("inter", [](LocalAdScript&) {});
    if (c.prepare) c.prepare(*this);
    int calls = 0;
    AdShowStatus status{};
    c.show([&](AdShowStatus s) {
      ++calls;
      status = s;
    });
    // Far longer than the longest wait of 3 s plus the ad itself, so a late second callback would
    // be counted too.
    StepSecondsFast(12);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(status, c.expected) << ToString(status);
  }
}

TEST_F(NetworkManagerTest, ASecondRequestWhileTheFirstWaitsIsBusyAndTheFirstStillHearsBack) {
  StartAds();
  // The two passes hold the first request in different stages: at 0 it waits up to 3 s for a load,
  // at 0.5 its ad is ready and it waits out the delay.
  for (double delay : {0.0, 0.5}) {
    SCOPED_TRACE(delay);
    Max().GetInterstitialByName("inter")->Reset();
    if (delay > 0) {
      Max().LoadInterstitial("inter");
      ASSERT_TRUE(StepUntil([&] { return Max().GetInterstitialByName("inter")->IsReadyToShow(); }));
    }
    std::vector<AdShowStatus> first, second;
    auto* net = AdsManager::Instance()->GetIntersNetwork();
    // Without a delay the first waits for its load; with one it waits out the delay.
    net->ShowInterstitial("p", "inter", delay > 0 ? 0 : 3, delay, [&](AdShowStatus s) { first.push_back(s); });
    // Lets the first request settle into its wait before the second arrives.
    world->StepFrames(2);
    net->ShowInterstitial("p", "inter", 3, delay, [&](AdShowStatus s) { second.push_back(s); });
    StepSecondsFast(12);
    EXPECT_EQ(first, std::vector<AdShowStatus>{AdShowStatus::ShowOk});
    EXPECT_EQ(second, std::vector<AdShowStatus>{AdShowStatus::AdBusyShowing});
    // The statistics run on across passes, so the expected total is 1 after the first and 2 after
    // the second; a refused request adds nothing.
    EXPECT_EQ(mediation->GetStats().displayed, delay > 0 ? 2 : 1);
  }
}

// While an interstitial is on screen a second request for it finds the unit not ready and is not
// available at once, even with a wait (that would queue a second ad behind the first); the ad on
// screen keeps its placement. Both, and a busy refusal, name the unit.
TEST_F(NetworkManagerTest, ARequestWhileTheUnitIsOnScreenEndsAsForAUnitNotReady) {
  StartAds();
  Max().LoadInterstitial("inter");
  ASSERT_TRUE(StepUntil([&] { return Max().GetInterstitialByName("inter")->IsReadyToShow(); }));
  auto* net = AdsManager::Instance()->GetIntersNetwork();
  std::vector<std::pair<AdShowStatus, std::string>> completed;
  AdsManagerCallbacks::Interstitial.OnDisplayCompletedEvent.Add(
      [&](const AdData& d, AdShowStatus s) { completed.push_back({s, d.AdUnitId}); });
  std::vector<AdShowStatus> first, second;
  net->ShowInterstitial("p", "inter", 0, 0, [&](AdShowStatus s) { first.push_back(s); });
  world->StepFrames(2);
  std::vector<std::string> placements;
  // Added after the first show has started, yet it still hears that show's end, because completion
  // is reported when a request ends.
  AdsManagerCallbacks::Interstitial.OnDisplayCompletedEvent.Add(
      [&](const AdData& d, AdShowStatus) { placements.push_back(d.Placement); });
  net->ShowInterstitial("q", "inter", 3, 0, [&](AdShowStatus s) { second.push_back(s); });
  world->StepFrames(1);
  // One frame is enough although the request allowed a wait of 3 s, which shows that the wait is
  // not entered while the unit is on screen.
  EXPECT_EQ(second, std::vector<AdShowStatus>{AdShowStatus::AdNotAvailable});
  StepSecondsFast(12);
  EXPECT_EQ(first, std::vector<AdShowStatus>{AdShowStatus::ShowOk});
  EXPECT_EQ(mediation->GetStats().displayed, 1);
  ASSERT_EQ(completed.size(), 2u);
  EXPECT_EQ(completed[0].second, completed[1].second);  // both name the unit
  EXPECT_FALSE(completed[0].second.empty());
  // The refused request completes first, hence "q" before "p". Had it overwritten the unit's
  // placement, the second entry would be "q" too.
  EXPECT_EQ(placements, (std::vector<std::string>{"q", "p"}));

  // A busy refusal (the first waits for its load) names the unit too.
  Max().GetInterstitialByName("inter")->Reset();
  completed.clear();
  // No callback is passed; the outcome is read from the completion event instead.
  net->ShowInterstitial("p", "inter", 3, 0, nullptr);
  world->StepFrames(2);
  net->ShowInterstitial("q", "inter", 3, 0, nullptr);
  world->StepFrames(1);
  ASSERT_FALSE(completed.empty());
  // The first entry belongs to the second request: it is refused within a frame while the earlier
  // one is still waiting for its load.
  EXPECT_EQ(completed[0].first, AdShowStatus::AdBusyShowing);
  EXPECT_FALSE(completed[0].second.empty());
  // Runs the waiting request to its end while the list its listener writes to still exists.
  StepSecondsFast(12);
}

// A name no unit has is a developer's mistake: the line is written only with ad debug logging on,
// and the request still ends the same way either way.
TEST_F(NetworkManagerTest, UnknownUnitNamesAreLoggedOnlyWithAdDebugLogging) {
  for (bool debug : {true, false}) {
    SCOPED_TRACE(debug);
    auto settings = AdsSettings();
    settings.AD_DEBUG_LOG_ENABLE = debug;
    // The flag is handed over at start, which is why each pass launches anew.
    StartAds(settings);
    engine::LogCapture log;
    std::vector<AdShowStatus> got;
    auto* net = AdsManager::Instance()->GetIntersNetwork();
    net->ShowInterstitial("p", "nobody", 0, 0, [&](AdShowStatus s) { got.push_back(s); });
    Max().LoadInterstitial("nobody");
    world->StepFrames(2);
    EXPECT_EQ(got, std::vector<AdShowStatus>{AdShowStatus::AdUnitNotExists});
    // Comparing with the flag covers both directions: the line must be there with logging on and
    // absent with it off.
    EXPECT_EQ(log.Contains("Manager:ShowInterstitial: No ad unit found with the name 'nobody'"), debug);
    EXPECT_EQ(log.Contains("Manager:LoadInterstitial: No ad unit found with the name 'nobody'"), debug);
    Relaunch();
  }
}

TEST_F(NetworkManagerTest, ASeededSoakOfScriptedRequestsGivesEachExactlyOneCallback) {
  // Scripts here are keyed by the mediation id, such as inter_id, while the requests below use the
  // unit's name, inter.
  script["default"] = {{"fill_rate", 0.6}, {"latency", {0.0, 1.5}}, {"display_failure_rate", 0.15},
                       {"length", 1.0}, {"reward", "after_0.3"}};
  script["units"]["inter_id"] = {{"never_answers", false}, {"fill_rate", 0.7}, {"latency", {0.0, 3.0}}};
  script["units"]["openad_id"] = {{"ready_lost_after", 2.0}, {"fill_rate", 0.5}};
  StartAds();
  // The standard fixes this generator's output for a given seed, and plain remainders are used in
  // place of library distributions, whose results may differ between platforms. A failure can thus
  // be replayed.
  std::mt19937 random(20261223);
  std::map<int, int> callbacks;
  int requests = 0;
  // The variadic parameters let one callback serve both signatures, the status alone and the
  // status with the reward flag.
  auto answer = [&](int id) { return [&callbacks, id](auto...) { ++callbacks[id]; }; };
  for (int frame = 0; frame < 12000; ++frame) {
    if (random() % 3 == 0) {
      int id = ++requests;
      // The entry is made before the call, so a request that never answers stays visible as 0 and
      // does not merely lack an entry.
      callbacks[id] = 0;
      float wait = static_cast<float>(random() % 3);
      switch (random() % 7) {
        case 0: AdsManager::ShowInterstitialImmediately("soak", "inter", answer(id)); break;
        case 1: AdsManager::ShowInterstitial("soak", "inter", wait, nullptr, 0.3f, answer(id)); break;
        case 2: AdsManager::ShowRewarded("soak", "reward", wait, answer(id), random() % 2 == 0); break;
        case 3: AdsManager::ShowOpenAd("soak", wait, "openad", answer(id)); break;
        // One in four of these names a unit that does not exist, mixing immediate refusals in with
        // the real shows.
        case 4: AdsManager::ShowInterstitialImmediately("soak", random() % 4 ? "inter" : "missing", answer(id)); break;
        case 5:
          // Loads and banner calls have no callback to count, so the number is handed back and its
          // entry removed; left in, it would be reported as missing.
          --requests;
          callbacks.erase(id);
          AdsManager::LoadInterstitial("inter");
          AdsManager::LoadRewarded("reward");
          AdsManager::LoadOpenAd("openad");
          break;
        default:
          --requests;
          callbacks.erase(id);
          if (random() % 2) AdsManager::ShowBanner("soak", "banner");
          else AdsManager::HideBanner("banner");
          break;
      }
    }
    // A single frame per pass makes requests overlap, so many arrive while an earlier one is
    // loading, delayed or on screen.
    world->StepFrames(1);
  }
  // Gives the last requests time to finish before any is judged missing.
  StepSecondsFast(30);
  // About a third of the 12000 frames act and five in seven of those count, roughly 2857 requests,
  // so 2000 leaves a wide margin.
  ASSERT_GT(requests, 2000);
  int missing = 0, doubled = 0;
  for (auto& [id, n] : callbacks) {
    if (n == 0) ++missing;
    if (n > 1) ++doubled;
  }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(doubled, 0);
  auto stats = mediation->GetStats();
  // These floors show that the run really displayed ads and met both kinds of failure; a soak made
  // only of refusals would pass the checks above.
  EXPECT_GT(stats.displayed, 50);
  EXPECT_GT(stats.displayFailed, 5);
  EXPECT_GT(stats.loadFailed, 50);
}
