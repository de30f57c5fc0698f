// The facade: start-up, the show policy, rewarded backup, formats without a back-end, banner sizes,
// the placeholder back-ends, and the tracking events of an interstitial's life.
#include "sdk/core/screen_utils.h"
#include "test_support/ads_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace Tavrix;

using AdsManagerTest = AdsFixture;

namespace {
// Counts the ad revenue records sent to the attribution service; each match adds 1, because the &&
// chain yields a bool. The count covers the whole event log so far, so a test that calls it twice
// sees a running total.
int RevenueRecords(AdsFixture& f) {
  int n = 0;
  for (auto& l : f.EventLog()) n += l["service"] == "attribution" && l["record"] == "ad_revenue";
  return n;
}
}  // namespace

TEST_F(AdsManagerTest, StartUpWaitsForTheBackEndsAndReportsEach) {
  engine::LogCapture log;
  StartAds();
  EXPECT_EQ(AdsManager::IsInitialized, true);
  EXPECT_TRUE(log.Contains("AdsManager: Initializing"));
  // One word per back-end. Only the middle one comes up here; the two placeholders, Admob and
  // ironSource, settle on false, and that does not stop the whole start-up from ending as true.
  EXPECT_TRUE(log.Contains("AdsManager: Initialized - False True False"));
  EXPECT_TRUE(log.Contains("AppLovinManager: Initialization successed"));
  auto* ads = AdsManager::Instance();
  EXPECT_EQ(ads->GetAdmobManager()->NetworkName(), "Admob");
  EXPECT_FALSE(ads->GetAdmobManager()->IsActive());
  EXPECT_EQ(ads->GetAdmobManager()->IsInitialized, false);
  EXPECT_EQ(ads->GetIronSourceManager()->NetworkName(), "ironSource");
  EXPECT_EQ(ads->GetIronSourceManager()->IsInitialized, false);
  EXPECT_TRUE(ads->GetAdmobManager()->Interstitials().empty());
  // Inactive back-ends log nothing of their own.
  EXPECT_FALSE(log.Contains("AdmobManager: Initializing"));
  EXPECT_FALSE(log.Contains("ironSourceManager: Initializing"));
}

TEST_F(AdsManagerTest, AMediationThatNeverStartsGivesUpAfterItsBudget) {
  // A negative delay makes the scripted mediation never answer, so only the manager's own time
  // limit can end the start-up.
  script["init_delay"] = -1;
  engine::LogCapture log;
  // The false leaves the waiting to the test, which measures it from here.
  StartAds(AdsSettings(), false);
  double start = Now();
  // IsInitialized has three states: no value while undecided, then true or false. Waiting for a
  // value rather than for true lets the failed start-up end the loop, and the step limit leaves
  // room beyond the expected 10 s.
  ASSERT_TRUE(StepUntil([] { return AdsManager::IsInitialized.has_value(); }, 60 * 20));
  EXPECT_EQ(AdsManager::IsInitialized, false);
  EXPECT_NEAR(Now() - start, 10, 0.7);
  // The two spaces matter: the middle back-end has given no answer, so its unset value prints as
  // nothing between the two False words.
  EXPECT_TRUE(log.Contains("AdsManager: Initialized - False  False"));
  // Loads wait for a started back-end; shows say so.
  std::vector<AdShowStatus> got;
  AdsManager::ShowInterstitialImmediately("p", "inter", [&](AdShowStatus s) { got.push_back(s); });
  world->StepFrames(2);
  EXPECT_EQ(got, std::vector<AdShowStatus>{AdShowStatus::SdkNotInit});
}

TEST_F(AdsManagerTest, FormatsWithoutABackEndStillAnswerEveryRequest) {
  auto s = AdsSettings();
  // With no network set for these four formats, each request below must still reach its callback,
  // or game code waiting for the end of an ad would hang.
  s.BANNER_NETWORK = s.INTERS_NETWORK = s.REWARD_NETWORK = s.OPENAD_NETWORK = AdNetwork::None;
  StartAds(s);
  std::vector<std::string> got;
  AdsManager::ShowOpenAd("return_game", "", [&](AdShowStatus st) { got.push_back("open " + ToString(st)); });
  AdsManager::ShowInterstitialImmediately("p", "", [&](AdShowStatus st) { got.push_back("inter " + ToString(st)); });
  AdsManager::ShowInterstitial("ingame_win", nullptr, 0, [&](AdShowStatus st) { got.push_back("policy " + ToString(st)); });
  AdsManager::ShowRewarded("ingame_continue", [&](AdShowStatus st, bool e) {
    got.push_back("reward " + ToString(st) + (e ? " earned" : ""));
  }, true);
  world->StepFrames(3);
  // The third answer differs because ShowInterstitial runs the show policy first, and the policy
  // refuses with [NoMediation] before any back-end is asked. The rewarded request allows a backup
  // interstitial, yet it still answers once and earns nothing.
  EXPECT_EQ(got, (std::vector<std::string>{"open NoMediation", "inter NoMediation", "policy NotPassRequire",
                                           "reward NoMediation"}));
  std::string checks;
  EXPECT_FALSE(AdsManager::IsCanShowInterstitial("ingame_win", checks));
  EXPECT_EQ(checks, "[NoMediation]");
  EXPECT_EQ(AdsManager::GetBannerSizeInPx(AdUnitSize::Banner), glm::vec2(0, 0));
}

TEST_F(AdsManagerTest, RoutingToAPlaceholderBackEndFindsNoUnits) {
  auto s = AdsSettings();
  s.INTERS_NETWORK = AdNetwork::Admob;
  s.REWARD_NETWORK = AdNetwork::IronSource;
  // The unit "inter" is set up for the mediation back-end, but the request goes to the placeholder
  // chosen here. That one never initializes, so the answer is SdkNotInit, not AdNotAvailable.
  StartAds(s);
  std::vector<std::string> got;
  AdsManager::ShowInterstitialImmediately("p", "inter", [&](AdShowStatus st) { got.push_back(ToString(st)); });
  AdsManager::ShowRewarded("p", [&](AdShowStatus st, bool e) { got.push_back(ToString(st) + (e ? "+" : "")); }, false);
  world->StepFrames(3);
  EXPECT_EQ(got, (std::vector<std::string>{"SdkNotInit", "SdkNotInit"}));
}

// One row of the policy table. The rows fill the fields by position, so a new field in the middle
// shifts the values of all rows. The last two have no default and must be given.
struct PolicyCase {
  const char* what;
  nlohmann::json remote;
  double lastInters = -99999, lastReward = -99999;  // seconds before now; -99999 never
  int storedStep = 0;
  double playFor = 1;
  bool relaunch = false;
  bool allowed;
  const char* checkList;  // the start of it
};

class PolicyTest : public AdsFixture, public ::testing::WithParamInterface<PolicyCase> {};

// Each case builds its history in order: remote values, an optional earlier launch, play time,
// stored steps, then reported ads. Only then does it ask the policy once. An elapsed time equal to
// the interval counts as over: 30 s after an ad with a 30 s interval is allowed.
TEST_P(PolicyTest, ChecksAddUpAndCompareStrictly) {
  const auto& c = GetParam();
  WriteFile("remote_config.json", c.remote.dump());
  // The first launch serves only to make the second one a later run, for which the longer
  // first-open wait no longer applies. The remote values are written again so that the second
  // start reads the same ones.
  if (c.relaunch) {
    StartAds();
    Relaunch();
    WriteFile("remote_config.json", c.remote.dump());
  }
  StartAds();
  world->StepSeconds(c.playFor);
  prefs().SetInt("kv_step_interstitial", c.storedStep);
  // The back-end reports the last interstitial shown and the last reward earned that long ago;
  // the clock moves by whole seconds from a whole second, so the elapsed times come out exact.
  struct Seen {
    double ago;
    std::function<void()> report;
  };
  const AdData ad{"p", "inter_id", 0, "local"};
  std::vector<Seen> seen;
  // For -99999 no event is sent at all, so the policy is tested in its state before any ad, not
  // with a very old one.
  if (c.lastInters != -99999)
    seen.push_back({c.lastInters, [&] { AdsManagerCallbacks::Interstitial.OnDisplayedEvent.Invoke(ad); }});
  if (c.lastReward != -99999)
    seen.push_back({c.lastReward, [&] {
                      AdsManagerCallbacks::Rewarded.OnDisplayCompletedEvent.Invoke(ad, AdShowStatus::ShowOk, true);
                    }});
  // Oldest first, because the clock only moves forward: an ad seen 10 s ago has to be reported
  // before a reward earned 5 s ago.
  std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.ago > b.ago; });
  if (!seen.empty()) {
    world->Step(std::ceil(Now()) - Now());
    ASSERT_EQ(Now(), std::floor(Now()));
  }
  for (size_t i = 0; i < seen.size(); ++i) {
    seen[i].report();
    // Steps to the next report, or to the moment of the check after the last one. With events 10
    // and 5 s ago it steps 5 and then 5, so the first ends up 10 s old and the second 5 s. A
    // single event 10 s ago steps 10 - 0.
    world->Step(seen[i].ago - (i + 1 < seen.size() ? seen[i + 1].ago : 0));
  }
  std::string checks;
  EXPECT_EQ(AdsManager::IsCanShowInterstitial("ingame_win", checks), c.allowed);
  // rfind from position 0 is a prefix test, so a case can leave out the part of the play time it
  // does not fix. An empty prefix matches any text, which is why allowed cases get the exact
  // comparison below.
  EXPECT_EQ(checks.rfind(c.checkList, 0), 0u) << checks;
  if (std::string(c.checkList).empty()) {
    EXPECT_EQ(checks, "");
  }
}

// The number in a reason is the time or step count reached, not what is left: 10 s into a 30 s
// interval gives [Interval: 10]. The two cases with 30 s of play share their remote values and
// differ in the relaunch: a first run is held to 60 s and refused, a later one to 20 s and
// allowed. In the last case the reasons come in the order of the checks, each followed by a space.
INSTANTIATE_TEST_SUITE_P(
    Policy, PolicyTest,
    ::testing::Values(
        PolicyCase{"defaults", nlohmann::json::object(), -99999, -99999, 0, 1, false, true, ""},
        PolicyCase{"placement off", {{"ad_inter_active_ingame_win", "false"}}, -99999, -99999, 0, 1, false, false,
                   "[Active: False] "},
        PolicyCase{"interval not over", {{"ad_inters_time_interval", "30"}}, 10, -99999, 0, 1, false, false,
                   "[Interval: 10] "},
        PolicyCase{"interval exactly over", {{"ad_inters_time_interval", "30"}}, 30, -99999, 0, 1, false, true, ""},
        PolicyCase{"after a reward", {{"ad_inters_time_reduce_reward", "40"}}, -99999, 5, 0, 1, false, false,
                   "[Reward: 5] "},
        PolicyCase{"too early", {{"ad_inters_time_play_to_show", "20"}}, -99999, -99999, 0, 1, true, false,
                   "[TimePlay: "},
        PolicyCase{"first run waits longer",
                   {{"ad_inters_time_play_to_show", "20"}, {"ad_inters_time_first_open_to_show", "60"}}, -99999,
                   -99999, 0, 30, false, false, "[TimePlay: 3"},
        PolicyCase{"later runs use the play time",
                   {{"ad_inters_time_play_to_show", "20"}, {"ad_inters_time_first_open_to_show", "60"}}, -99999,
                   -99999, 0, 30, true, true, ""},
        PolicyCase{"steps missing", {{"ad_inters_step", "3"}}, -99999, -99999, 2, 1, false, false, "[Step: 2] "},
        PolicyCase{"reasons add up", {{"ad_inter_active_ingame_win", "false"}, {"ad_inters_time_interval", "30"}},
                   10, -99999, 0, 1, false, false, "[Active: False] [Interval: 10] "}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so "too
      // early" becomes too_early. Names must also be unique, so two descriptions may not differ in
      // punctuation alone.
      std::string n = info.param.what;
      for (auto& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(AdsManagerTest, APassedPolicyResetsTheStepAndARefusedOneSaysWhy) {
  WriteFile("remote_config.json", R"({"ad_inters_step": "3"})");
  StartAds();
  prefs().SetInt("kv_step_interstitial", 2);
  engine::LogCapture log;
  std::vector<AdShowStatus> got;
  AdsManager::ShowInterstitial("ingame_win", nullptr, 0, [&](AdShowStatus s) { got.push_back(s); });
  EXPECT_TRUE(log.Contains("AdsManager:ShowInterstitial: Not eligible to show interstitial: [Step: 2] "));
  AdsManager::IncreaseStepInterstitial(1);
  std::string checks;
  // Asking does not use up the steps: had this call reset them, the show below would be refused
  // with NotPassRequire.
  EXPECT_TRUE(AdsManager::IsCanShowInterstitial("ingame_win", checks));
  AdsManager::ShowInterstitial("ingame_win", nullptr, 0, [&](AdShowStatus s) { got.push_back(s); });
  // Read before any frame runs: the step goes back to 0 as soon as the policy passes. It does so
  // even though no interstitial is loaded and the request ends as AdNotAvailable.
  EXPECT_EQ(prefs().GetInt("kv_step_interstitial", -1), 0);
  world->StepFrames(3);
  EXPECT_EQ(got, (std::vector<AdShowStatus>{AdShowStatus::NotPassRequire, AdShowStatus::AdNotAvailable}));
}

// Offline, a load fails the moment it is asked: 0 seconds, for a full-screen ad and a banner alike
// (the failure reaches the main thread a frame later; that frame is not the load's duration).
TEST_F(AdsManagerTest, AnOfflineLoadFailureReportsNoDuration) {
  StartAds();
  world->StepFrames(2);
  // Cut off only after the start-up, so that the loads themselves fail and not the initialization.
  device->reachable = false;
  AdsManager::LoadInterstitial("inter");
  AdsManager::LoadBanner();
  world->StepFrames(3);
  int seen = 0;
  for (auto& l : EventLog()) {
    if (l["record"] != "event" || l["params"].value("message", "") != "No internet connection") continue;
    ++seen;
    EXPECT_EQ(l["params"]["duration"], "0") << l.dump();
  }
  // One failure for the interstitial and one for the banner. Without this count the loop would
  // also pass if no failure had been logged.
  EXPECT_EQ(seen, 2);
}

TEST_F(AdsManagerTest, AFailedRewardedAdFallsBackToAnInterstitialThatPays) {
  StartAds();
  device->reachable = false;
  AdsManager::LoadInterstitial("inter");  // offline: fails at once
  device->reachable = true;
  Max().GetInterstitialByName("inter")->Reset();
  AdsManager::LoadInterstitial("inter");
  // The backup has to be loaded before the connection goes, since it could not be fetched once the
  // rewarded ad fails.
  ASSERT_TRUE(StepUntil([&] { return Max().GetInterstitialByName("inter")->IsReadyToShow(); }));
  std::vector<std::pair<AdShowStatus, bool>> got;
  device->reachable = false;
  // The true allows the interstitial as a backup. Offline, the rewarded ad cannot load, while the
  // interstitial is already in memory and can still show. The caller gets a single answer, ShowOk
  // with the reward earned, and never hears of the first failure.
  AdsManager::ShowRewarded("ingame_continue", [&](AdShowStatus s, bool e) { got.push_back({s, e}); }, true);
  world->StepFrames(2);
  device->reachable = true;
  world->StepSeconds(8);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, AdShowStatus::ShowOk);
  EXPECT_TRUE(got[0].second);
}

TEST_F(AdsManagerTest, BannerSizesFollowTheDensityAndTheCap) {
  StartAds();
  device->width = 1080;
  device->height = 1920;
  device->dpi = 420;
  // At 420 dpi a dp is 420 / 160 = 2.625 px. A banner of 320 x 50 dp gives 840 x 131.25, and an
  // MREC of 300 x 250 dp gives 787.5 x 656.25, each rounded to the nearest pixel. The cap for None
  // is 0.15 * 1920 = 288.
  EXPECT_EQ(AdsManager::GetBannerSizeInPx(AdUnitSize::Banner), glm::vec2(840, 131));
  EXPECT_EQ(AdsManager::GetBannerSizeInPx(AdUnitSize::MREC), glm::vec2(788, 656));
  EXPECT_EQ(AdsManager::GetBannerSizeInPx(AdUnitSize::Leaderboard).y, 236);
  EXPECT_EQ(AdsManager::GetBannerSizeInPx(AdUnitSize::None), glm::vec2(1080, 288));  // capped at 0.15 H
  EXPECT_EQ(AdsManager::GetBannerSizeInPx(AdUnitSize::Adaptive), glm::vec2(1080, 131));
  EXPECT_EQ(AdsManager::GetBannerHeightInPx(AdUnitSize::Banner, AdUnitPosition::Bottom, false), 131);

  // An MREC placed by offsets: (-10, -20) dp at the bottom right of 1080 x 2340 at 440 dpi.
  device->height = 2340;
  device->dpi = 440;
  AdUnitConfig config;
  config.Position = AdUnitPosition::BottomRight;
  config.X = -10;
  config.Y = -20;
  MaxBanner mrec(config, nullptr);
  // At 440 dpi a dp is 2.75 px, so the MREC measures 825 x 687.5 px and its top left corner would
  // sit at (255, 1652.5). The offsets add (-27.5, -55), which gives (227.5, 1597.5), and the
  // fractions are dropped. Negative offsets therefore move it inwards from the bottom right.
  EXPECT_EQ(mrec.GetMRecCustomPosition(), glm::vec2(227, 1597));
}

TEST_F(AdsManagerTest, PresetPositionsMapToTheSdkGrid) {
  struct Case {
    AdUnitPosition position;
    int banner, mrec;
  };
  // The numbers are those handed to the mediation SDK, so they are compared as integers. Banners
  // have no middle row and fall back to 7, the bottom, as Custom does for both formats. For MRECs
  // the middle row does not run from left to right: Center is 3, LeftCenter 4 and RightCenter 5.
  const Case cases[] = {{AdUnitPosition::Top, 1, 1},         {AdUnitPosition::Bottom, 7, 7},
                        {AdUnitPosition::TopLeft, 0, 0},     {AdUnitPosition::TopRight, 2, 2},
                        {AdUnitPosition::BottomLeft, 6, 6},  {AdUnitPosition::BottomRight, 8, 8},
                        {AdUnitPosition::Center, 7, 3},      {AdUnitPosition::LeftCenter, 7, 4},
                        {AdUnitPosition::RightCenter, 7, 5}, {AdUnitPosition::Custom, 7, 7}};
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(MaxNetworkManager::BannerPositionCode(c.position)), c.banner) << ToString(c.position);
    EXPECT_EQ(static_cast<int>(MaxNetworkManager::MRecPositionCode(c.position)), c.mrec) << ToString(c.position);
  }
}

TEST_F(AdsManagerTest, OneInterstitialsLifeIsTrackedInOrderWithItsParameters) {
  script["default"]["revenue"] = 0.0125;
  StartAds();
  AdsManager::LoadInterstitial("inter");
  ASSERT_TRUE(StepUntil([&] { return Max().GetInterstitialByName("inter")->IsReadyToShow(); }));
  AdsManager::ShowInterstitial("ingame_win", nullptr, 0, nullptr);
  world->StepSeconds(7);
  // The ordered type keeps the parameters as they were written, so the dumps below check their
  // order as well as their values.
  std::vector<nlohmann::ordered_json> inters;
  for (auto& l : EventLog())
    if (l["record"] == "event" && l["name"].get<std::string>().rfind("ad_inters", 0) == 0) inters.push_back(l["params"]);
  // Filled with the same filter as the parameters, so the same index in both lists means the same
  // event.
  std::vector<std::string> names;
  for (auto& l : EventLog())
    if (l["record"] == "event" && l["name"].get<std::string>().rfind("ad_inters", 0) == 0) names.push_back(l["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"ad_inters_load", "ad_inters_load_success", "ad_inters_show",
                                             "ad_inters_show_success", "ad_inters_show_completed"}));
  ASSERT_EQ(inters.size(), 5u);
  EXPECT_EQ(inters[0].dump(), R"({"ad_unit_name":"inter_id"})");
  EXPECT_EQ(inters[1].dump(), R"({"ad_unit_name":"inter_id","duration":"1","ad_source":"LocalMediation"})");
  // The request named no unit, so its event carries an empty one; the id first appears once the ad
  // is on screen.
  EXPECT_EQ(inters[2].dump(), R"({"ad_placement":"ingame_win","ad_unit_name":""})");
  EXPECT_EQ(inters[3].dump(), R"({"ad_placement":"ingame_win","ad_unit_name":"inter_id","ad_source":"LocalMediation"})");
  EXPECT_EQ(inters[4].dump(), R"({"ad_unit_name":"inter_id","ad_placement":"ingame_win","status":"ShowOk"})");
  EXPECT_EQ(prefs().GetInt("kv_prop_ad_interstitial", 0), 1);
  EXPECT_EQ(prefs().GetInt("kv_prop_ad_total", 0), 1);
  EXPECT_EQ(RevenueRecords(*this), 1);
  int impressions = 0;
  for (auto& n : Names("analytics")) impressions += n == "ad_impression";
  EXPECT_EQ(impressions, 1);
}

TEST_F(AdsManagerTest, RevenueBelowZeroIsLoggedAndNotSentAndZeroIsSent) {
  StartAds();
  engine::LogCapture log;
  // Paid events are raised directly, so no ad has to load or show. The single record expected at
  // the end belongs to the second event: the limit is below zero, not zero itself.
  AdsManagerCallbacks::Interstitial.OnPaidEvent.Invoke({"p", "inter_id", 2, "src"}, {"exact", -1, "USD", 3, "US"});
  AdsManagerCallbacks::Interstitial.OnPaidEvent.Invoke({"p", "inter_id", 2, "src"}, {"exact", 0, "USD", 3, "US"});
  world->StepFrames(2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Paid inter_id: Revenue is invalid -1"));
  EXPECT_EQ(RevenueRecords(*this), 1);
}

// Banners and MRECs pay per impression, as real mediation does: nothing for a view that loaded
// and was never shown, once when it appears (even when its load lands after the show), and again
// each time it comes back on screen.
TEST_F(AdsManagerTest, ViewsPayWhenTheyAppearNeverForOneThatWasNeverShown) {
  StartAds();
  AdsManager::LoadMRec("mrec");
  world->StepSeconds(2);
  ASSERT_TRUE(Max().GetMRecByName("mrec")->IsReadyToShow());
  // Loaded and ready, but not yet on screen. From here each appearance adds one to the running
  // total, which MRECs and banners share.
  EXPECT_EQ(mediation->GetStats().revenue, 0) << "a view that never appeared paid";
  EXPECT_EQ(RevenueRecords(*this), 0);
  AdsManager::ShowMRec("level_win", "mrec");
  world->StepFrames(3);
  EXPECT_EQ(mediation->GetStats().revenue, 1);
  AdsManager::HideMRec("mrec");
  world->StepFrames(2);
  AdsManager::ShowMRec("level_win", "mrec");
  world->StepFrames(3);
  EXPECT_EQ(mediation->GetStats().revenue, 2);
  // Shown before its load lands: it pays when it appears.
  AdsManager::ShowBanner("ingame", "banner");
  // Nothing loaded this banner beforehand, so the steps must be long enough for the load to land
  // after the show.
  world->StepSeconds(2);
  EXPECT_EQ(mediation->GetStats().revenue, 3);
  EXPECT_EQ(RevenueRecords(*this), 3);
}

TEST_F(AdsManagerTest, WithTrackingOffNoAdEventsAreSent) {
  auto s = AdsSettings();
  s.AD_TRACKING_DEFAULT = false;
  StartAds(s);
  // With tracking on, a load alone already sends ad_inters_load and ad_inters_load_success, so it
  // is enough to show that the setting silences them.
  AdsManager::LoadInterstitial("inter");
  world->StepSeconds(2);
  for (auto& n : Names("analytics")) EXPECT_NE(n.rfind("ad_", 0), 0u) << n;
}

TEST_F(AdsManagerTest, FullScreenAdsPauseTheAppOnlyWhenTheSettingSaysSo) {
  for (bool pauses : {true, false}) {
    SCOPED_TRACE(pauses);
    if (!pauses) {
      // The setting is passed in at StartAds, so the second pass begins with a new launch and
      // without the first pass's mediation.
      Relaunch();
      mediation.reset();
    }
    auto s = AdsSettings();
    s.LOCAL_AD_PAUSES_APP = pauses;
    StartAds(s);
    AdsManager::LoadInterstitial("inter");
    ASSERT_TRUE(StepUntil([&] { return Max().GetInterstitialByName("inter")->IsReadyToShow(); }));
    // Captured only from here, so that pause messages from the start-up or the load cannot count.
    engine::LogCapture log;
    int calls = 0;
    AdsManager::ShowInterstitialImmediately("ingame_lose", "inter", [&](AdShowStatus) { ++calls; });
    world->StepSeconds(7);
    // The ad must end with exactly one callback in both modes; without the pause there is no
    // resume that could signal its end.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Contains("Game Pause"), pauses);
    EXPECT_EQ(log.Contains("Game Resume"), pauses);
  }
}
