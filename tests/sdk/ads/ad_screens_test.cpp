// The SDK's on-screen pieces: the ad break, the loading overlay and the pause they share, the
// return-to-app open ad, the collapsible banner, the banner cover and the MREC layout.
#include "sdk/ads/ad_break.h"
#include "sdk/ads/banner_background.h"
#include "sdk/ads/banner_collapsiable.h"
#include "sdk/ads/mrec_layout_adjuster.h"
#include "sdk/core/game_pause.h"
#include "sdk/core/sdk_canvas.h"
#include "sdk/services/splash_loading_lite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "test_support/ads_fixture.h"

using namespace Tavrix;

namespace {

struct AdScreensTest : AdsFixture {
  static SdkSettings ScreenSettings() {
    auto s = AdsSettings();
    s.APPLOVIN_AD_UNIT.push_back(Unit("inter2", "Interstitial"));
    s.ADBREAK_ENABLE = true;
    s.ADBREAK_TEMPLATE = "sdk/AdBreak";
    s.ADBREAK_AD_INTER_NAME = "inter2";
    s.ADBREAK_TIME_SHOW = 10;
    s.ADBREAK_AUTO_START = false;  // each test starts it when it wants it
    s.SPLASH_LOADING_LITE_TEMPLATE = "sdk/SplashLoadingLite";
    return s;
  }
  AdBreak& Break() { return *AdsManager::Instance()->GetAdBreak(); }
  SplashLoadingLite& Overlay() {
    DataSdkManager::PreloadTemplateResources();
    return *DataSdkManager::IaaSettings::LiteSplashLoading()->GetComponent<SplashLoadingLite>();
  }
  void LoadInter(const std::string& name) {
    AdsManager::LoadInterstitial(name);
    ASSERT_TRUE(StepUntil([&] { return Max().GetInterstitialByName(name)->IsReadyToShow(); }));
  }
  // The SDK with the collapsible banner on the "mrec" unit at `position`, and a 1080 x 1920 canvas
  // holding an inactive full-screen "Screen" with an empty "Box" in it for a test to lay out.
  struct BoxOnScreen {
    engine::Canvas& canvas;
    engine::GameObject& screen;
    engine::GameObject& box;
  };
  BoxOnScreen StartWithCollapsibleAt(const std::string& position) {
    auto settings = ScreenSettings();
    settings.BANNER_COLL_ENABLE = true;
    settings.BANNER_COLL_AD_NAME = "mrec";
    for (auto& unit : settings.APPLOVIN_AD_UNIT)
      if (unit["Name"] == "mrec") unit["Position"] = position;
    StartAds(settings);
    auto& canvasObject = scene().CreateObject("Canvas");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.SetScreenSize({1080, 1920});
    auto& screen = scene().CreateObject("Screen", &canvasObject.transform());
    screen.AddComponent<engine::RectTransform>().Stretch();
    screen.SetActive(false);
    auto& box = scene().CreateObject("Box", &screen.transform());
    box.AddComponent<engine::RectTransform>();
    return {canvas, screen, box};
  }
};

}  // namespace

TEST_F(AdScreensTest, TheAdBreakCountsDownInRealTimeWithTheGameFrozenAndShowsTheUnitItChecked) {
  StartAds(ScreenSettings());
  LoadInter("inter2");
  std::vector<std::string> shown;
  AdsManagerCallbacks::Interstitial.OnDisplayedEvent.Add([&](const AdData& d) { shown.push_back(d.AdUnitId); });
  AdsManager::AdBreakStart();
  ASSERT_TRUE(Break().IsRunning());
  auto* overlay = Break().Overlay();
  ASSERT_NE(overlay, nullptr);
  double start = clock().Time();
  ASSERT_TRUE(StepUntil([&] { return overlay->gameObject().ActiveInHierarchy(); }, 60 * 12));
  // The wait is measured on the game clock, which still runs at scale 1 here, and matches
  // ADBREAK_TIME_SHOW.
  EXPECT_NEAR(clock().Time() - start, 10, 0.1);
  EXPECT_EQ(clock().TimeScale(), 0);
  std::vector<std::pair<std::string, double>> counts;
  // With the time scale at 0 the game clock stands still, so the countdown is timed with Now()
  // instead.
  double real0 = Now();
  std::string last;
  for (int i = 0; i < 60 * 8 && overlay->gameObject().ActiveInHierarchy(); ++i) {
    // Notes each change of the text with its time since the overlay appeared. The text is read
    // before the frame is stepped, so "3" is noted at 0 seconds, then "2" at 1, "1" at 2 and "0"
    // at 3. The loop ends when the overlay goes, or after 8 seconds of frames.
    if (overlay->CountText() != last) {
      last = overlay->CountText();
      counts.push_back({last, Now() - real0});
    }
    world->StepFrames(1);
  }
  // An ASSERT and not an EXPECT, because the loop below reads four entries by index.
  ASSERT_GE(counts.size(), 4u);
  const char* expected[] = {"3", "2", "1", "0"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(counts[i].first, expected[i]);
    EXPECT_NEAR(counts[i].second, i, 0.05);
  }
  EXPECT_EQ(clock().TimeScale(), 1);
  // Exactly one ad was shown, and it belongs to the unit named in ADBREAK_AD_INTER_NAME.
  EXPECT_EQ(shown, std::vector<std::string>{"inter2_id"});
}

TEST_F(AdScreensTest, WithItsAutomaticStartTheAdBreakRunsFromTheStartOfTheSdk) {
  auto s = ScreenSettings();
  s.ADBREAK_AUTO_START = true;
  StartAds(s);
  // Running means that the break is waiting for its turn, not that its overlay is up. No
  // AdBreakStart call was made and the unit is loaded only afterwards.
  EXPECT_TRUE(Break().IsRunning());
  LoadInter("inter2");
  EXPECT_TRUE(StepUntil([&] { return Break().Overlay()->gameObject().ActiveInHierarchy(); }, 60 * 12));
}

TEST_F(AdScreensTest, AnAdBreakWithoutItsUnitStopsAtItsStart) {
  auto s = ScreenSettings();
  s.ADBREAK_AD_INTER_NAME = "nope";
  StartAds(s);
  engine::LogCapture log;
  AdsManager::AdBreakStart();
  // The missing unit is the one whose flag reads True, while the overlay object that does exist
  // reads False: the flags name what is absent.
  EXPECT_TRUE(log.Contains("AdBreak: Stop [Inter True] [AdBreakObject False]"));
  EXPECT_FALSE(Break().IsRunning());
}

// With no interval of a second or more (the remote value unset and the setting left at its 0) a
// break would come every frame and the game would never run: the break does not start.
TEST_F(AdScreensTest, AnAdBreakWithoutAnIntervalDoesNotRun) {
  auto s = ScreenSettings();
  s.ADBREAK_TIME_SHOW = 0;
  StartAds(s);
  LoadInter("inter2");
  engine::LogCapture log;
  AdsManager::AdBreakStart();
  world->StepSeconds(5);
  EXPECT_FALSE(Break().IsRunning());
  EXPECT_FALSE(Break().Overlay()->gameObject().ActiveInHierarchy());
  EXPECT_EQ(clock().TimeScale(), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "AdBreak: no interval of 1 s or more"));
}

TEST_F(AdScreensTest, APausedOrRefusedTurnShowsNothingAndTriesAgainAnIntervalLater) {
  StartAds(ScreenSettings());
  engine::LogCapture log;
  AdsManager::AdBreakStart();
  // Just past the first turn, which falls due at 10 seconds.
  world->StepSeconds(10.5);
  // Not loaded: refused with the unit's readiness and the policy's reasons.
  EXPECT_TRUE(log.Contains("AdBreak: [Loaded False] "));
  LoadInter("inter2");
  AdsManager::AdBreakPause();
  // A whole interval, so a turn can fall due while the break is paused.
  world->StepSeconds(10);
  EXPECT_FALSE(Break().Overlay()->gameObject().ActiveInHierarchy());
  AdsManager::AdBreakResume();
  // The limit is an interval plus a second, as the next turn may be almost a full interval away
  // after the resume.
  EXPECT_TRUE(StepUntil([&] { return Break().Overlay()->gameObject().ActiveInHierarchy(); }, 60 * 11));
}

TEST_F(AdScreensTest, StoppingDuringTheCountdownUnfreezesTheGameUnlessAnotherScreenStillHoldsIt) {
  StartAds(ScreenSettings());
  LoadInter("inter2");
  auto& loading = Overlay();
  // A scale other than 1 shows whether the old value is put back or simply reset to 1. At half
  // speed, 10 seconds of game time take 20 real ones, so the wait below allows 25.
  clock().SetTimeScale(0.5);
  AdsManager::AdBreakStart();
  ASSERT_TRUE(StepUntil([&] { return Break().Overlay()->gameObject().ActiveInHierarchy(); }, 60 * 25));
  EXPECT_EQ(clock().TimeScale(), 0);

  // The loading overlay comes and goes during the countdown: the game stays frozen for the break.
  loading.Show(10);
  world->StepFrames(5);
  loading.Hide();
  // The overlay and the break hold the same pause. When the overlay lets go, the break still has
  // its hold, so 0.5 must not come back yet.
  EXPECT_EQ(clock().TimeScale(), 0);
  AdsManager::AdBreakStop();
  // The last hold is gone, so the scale from before the first one returns, not the 0 in force when
  // the overlay joined.
  EXPECT_EQ(clock().TimeScale(), 0.5);
  EXPECT_FALSE(Break().Overlay()->gameObject().ActiveInHierarchy());

  // And the other way round.
  loading.Show(10);
  loading.Show(10);  // a second show keeps the scale the first one saved
  // This only begins the wait for a turn. No countdown is up yet, so the break has no hold on the
  // pause and the overlay's Hide can end it.
  AdsManager::AdBreakStart();
  EXPECT_EQ(clock().TimeScale(), 0);
  // One Hide undoes both shows. Had the second Show saved the scale in force at that moment, it
  // would have saved 0 and the game would stay frozen.
  loading.Hide();
  EXPECT_EQ(clock().TimeScale(), 0.5);
}

TEST_F(AdScreensTest, TheLoadingOverlayRunsItsBarInRealTimeAndFillsItOnHide) {
  StartAds(ScreenSettings());
  auto& loading = Overlay();
  EXPECT_FALSE(loading.IsShown());
  loading.Show(10);
  EXPECT_TRUE(loading.IsShown());
  EXPECT_EQ(loading.PercentText(), "0%");
  EXPECT_EQ(clock().TimeScale(), 0);
  std::vector<std::string> dots;
  for (int i = 0; i < 60; ++i) {
    world->StepFrames(1);
    // Stores the text only when it differs from the last one stored, so the list shows the order
    // of the dots and not how long each lasted.
    if (dots.empty() || dots.back() != loading.DotsText()) dots.push_back(loading.DotsText());
  }
  EXPECT_EQ(std::vector<std::string>(dots.begin(), dots.begin() + 5),
            (std::vector<std::string>{"", ".", "..", "...", ""}));
  world->StepSeconds(4);
  // One second in the loop and four here make 5 of the 10 seconds given to Show, hence one half.
  // The time scale is 0 throughout, so game time could not have moved the bar.
  EXPECT_NEAR(loading.Progress(), 0.5, 0.03);
  world->StepSeconds(8);
  // 13 seconds have now passed, more than the 10 asked for, and the bar still stops short of full:
  // only Hide completes it.
  EXPECT_LT(loading.Progress(), 1);
  EXPECT_NE(loading.PercentText(), "100%");
  loading.Hide();
  EXPECT_EQ(loading.PercentText(), "100%");
  EXPECT_EQ(clock().TimeScale(), 1);
  EXPECT_FALSE(loading.IsShown());
}

TEST_F(AdScreensTest, ComingBackToTheAppShowsTheOpenAdBehindTheOverlayButNotRightAfterAFullScreenAd) {
  StartAds(ScreenSettings());
  Overlay();
  AdsManager::IsCanShowBackOpenAd = true;
  std::vector<std::string> openAdPlacements;
  AdsManagerCallbacks::OpenAd.OnDisplayEvent.Add([&](const AdData& d) { openAdPlacements.push_back(d.Placement); });

  // The app went away while an interstitial showed: coming back shows no open ad.
  LoadInter("inter");
  AdsManager::ShowInterstitialImmediately("ingame_win", "inter", nullptr);
  // Long enough for the interstitial to end and for an open ad to follow if one were going to.
  world->StepSeconds(7);
  EXPECT_TRUE(openAdPlacements.empty());

  // This time no ad is behind the pause: the app is left for a second, and the return must bring
  // the open ad.
  scene().BroadcastApplicationPause(true);
  world->StepSeconds(1);
  scene().BroadcastApplicationPause(false);
  auto* loading = DataSdkManager::IaaSettings::LiteSplashLoading()->GetComponent<SplashLoadingLite>();
  // The overlay is up before the open ad has been displayed, covering the wait for it.
  world->StepFrames(2);
  EXPECT_TRUE(loading->IsShown());
  EXPECT_TRUE(StepUntil([&] { return !openAdPlacements.empty(); }, 60 * 11));
  EXPECT_EQ(openAdPlacements, std::vector<std::string>{"return_game"});
  EXPECT_TRUE(StepUntil([&] { return !loading->IsShown(); }, 60 * 5));
  EXPECT_EQ(clock().TimeScale(), 1);
}

// A full-screen ad sends the app to the background and back, as on a phone. The flag that keeps
// the return-to-app open ad away belongs to the latest request: a busy refusal during an ad, or
// the end of an earlier one, must not clear it, or open ads follow one another without end.
TEST_F(AdScreensTest, NoOpenAdFollowsAFullScreenAdNorAnotherOpenAd) {
  StartAds(ScreenSettings());
  Overlay();
  AdsManager::IsCanShowBackOpenAd = true;
  std::vector<std::string> openAds;
  AdsManagerCallbacks::OpenAd.OnDisplayEvent.Add([&](const AdData& d) { openAds.push_back(d.Placement); });
  int intersEnded = 0;
  AdsManagerCallbacks::Interstitial.OnDisplayCompletedEvent.Add([&](const AdData&, AdShowStatus) { ++intersEnded; });

  // A second request while the first shows ends at once (the unit on screen is not ready, and this
  // request does not wait); the first still ends the usual way.
  LoadInter("inter");
  AdsManager::ShowInterstitialImmediately("ad_break", "inter", nullptr);
  world->StepFrames(2);
  std::vector<AdShowStatus> second;
  AdsManager::ShowInterstitialImmediately("ingame_win", "inter", [&](AdShowStatus s) { second.push_back(s); });
  world->StepFrames(1);
  EXPECT_EQ(second, std::vector<AdShowStatus>{AdShowStatus::AdNotAvailable});
  ASSERT_TRUE(StepUntil([&] { return intersEnded == 2; }, 60 * 10));
  world->StepSeconds(30);
  EXPECT_TRUE(openAds.empty());

  // Leaving the app just after an interstitial: one open ad on the return, and its own close
  // brings no second one.
  LoadInter("inter");
  AdsManager::ShowInterstitialImmediately("ingame_win", "inter", nullptr);
  ASSERT_TRUE(StepUntil([&] { return intersEnded == 3; }, 60 * 10));
  scene().BroadcastApplicationPause(true);
  world->StepFrames(1);
  scene().BroadcastApplicationPause(false);
  world->StepSeconds(40);
  EXPECT_EQ(openAds, std::vector<std::string>{"return_game"});
}

TEST_F(AdScreensTest, TheCollapsibleBannerTakesTheBannersOffWhileItsMRecShows) {
  auto s = ScreenSettings();
  s.BANNER_COLL_ENABLE = true;
  s.BANNER_COLL_AD_NAME = "mrec";
  s.APPLOVIN_AD_UNIT[1]["Position"] = "TopRight";
  StartAds(s);
  auto& coll = *AdsManager::Instance()->GetBannerCollapsible();
  EXPECT_EQ(coll.MRecName(), "mrec");
  EXPECT_TRUE(coll.BackdropOnTop());
  // The rectangle is x, y, width and height with y growing downwards, so x + z is its right edge
  // and y + w its lower edge. Half of 1920 is 960, where the top half ends.
  glm::vec4 close = coll.CloseButtonRect({1080, 1920});
  EXPECT_EQ(close.x + close.z, 1080);
  EXPECT_EQ(close.y + close.w, 960);  // the lower right corner of the top half

  AdsManager::ShowBanner("ingame", "banner");
  ASSERT_TRUE(StepUntil([&] { return mediation->IsViewVisible("banner_id"); }));
  AdsManager::BannerCollapsibleActive(0);
  EXPECT_TRUE(coll.IsShowing());
  // The banner goes at once, before the MREC is visible; the next line still has to wait for that.
  EXPECT_FALSE(mediation->IsViewVisible("banner_id"));
  ASSERT_TRUE(StepUntil([&] { return mediation->IsViewVisible("mrec_id"); }));
  // Just past the time the MREC stays up. It then closes by itself and the banner returns without
  // a call from the game.
  world->StepSeconds(5.1);
  EXPECT_FALSE(coll.IsShowing());
  EXPECT_FALSE(mediation->IsViewVisible("mrec_id"));
  EXPECT_TRUE(mediation->IsViewVisible("banner_id"));
  // The collapsible banner comes round again by itself, so the Deactive call below is made while
  // it is showing.
  world->StepSeconds(30);
  EXPECT_TRUE(coll.IsShowing());
  AdsManager::BannerCollapsibleDeactive();
  EXPECT_FALSE(coll.IsShowing());
  EXPECT_TRUE(mediation->IsViewVisible("banner_id"));
}

TEST_F(AdScreensTest, TheCoverSitsUnderTheBannerAndIsLaidOutOncePerSizeAndScreen) {
  StartAds(ScreenSettings());
  auto& cover = *AdsManager::Instance()->GetBannerBackgroundCover();
  AdsManager::ShowBanner("main", "banner");
  AdsManager::ShowBanner("ingame", "banner");
  EXPECT_TRUE(cover.IsShowing());
  EXPECT_EQ(cover.LayoutCount(), 1);
  EXPECT_EQ(cover.Rect(), glm::vec4(0, 1920 - 131, 1080, 131));
  EXPECT_TRUE(SdkCanvas::BlocksInput({500, 1900}, {1080, 1920}));
  EXPECT_FALSE(SdkCanvas::BlocksInput({500, 900}, {1080, 1920}));
  // A desktop window resized, or put in full screen: the cover follows the screen's new size
  // instead of leaving a band across the game.
  device->width = 1200;
  device->height = 2000;
  EXPECT_TRUE(SdkCanvas::BlocksInput({1150, 1990}, {1200, 2000}));
  EXPECT_EQ(cover.Rect(), glm::vec4(0, 2000 - 131, 1200, 131));
  EXPECT_FALSE(SdkCanvas::BlocksInput({500, 1800}, {1200, 2000}));
  device->width = 1080;
  device->height = 1920;
  AdsManager::HideBanner("banner");
  EXPECT_FALSE(cover.IsShowing());
  // MRECs have no cover.
  AdsManager::ShowMRec("level_win", "mrec");
  EXPECT_FALSE(cover.IsShowing());
}

// A content box under the game's canvas at 1080 x 1920 and 420 dpi: its MREC is 656 px tall, and
// with the 16-unit margin (24 px at 1.5 px a unit) the box keeps 680 px, 0.354 of the height, free.
TEST_F(AdScreensTest, AScreensContentBoxKeepsClearOfTheMRecAndTheSafeAreaAndGrowsWithBannersOff) {
  constexpr float kMrecRoom = 680.0f / 1920.0f;
  struct Case {
    const char* what;
    bool bannersOff;
    glm::vec2 authoredMin, authoredMax;
    glm::vec2 content;
    std::optional<ScreenRect> safeArea;
    glm::vec2 wantMin, wantMax;
    float wantScale;
    const char* mrecPosition = "Bottom";
    MrecLayoutAdjuster::Clear clear = MrecLayoutAdjuster::Clear::Mrec;
  };
  const Case cases[] = {
      {"clear of the MREC as authored", false, {0, 0.45f}, {1, 0.95f}, {}, {}, {0, 0.45f}, {1, 0.95f}, 1},
      {"raised above the MREC", false, {0, 0.3f}, {1, 0.7f}, {}, {}, {0, kMrecRoom}, {1, 0.7f}, 1},
      {"banners off: no MREC, the upper anchor to 0.9", true, {0, 0.3f}, {1, 0.7f}, {}, {}, {0, 0.3f}, {1, 0.9f}, 1},
      {"under a notch and over a home bar", false, {0, 0.45f}, {1, 1}, {}, ScreenRect{0, 60, 1080, 1920 - 60 - 100},
       {0, 0.45f}, {1, 1 - 100.0f / 1920}, 1},
      {"content taller than the room is scaled down", false, {0, 0}, {1, 1}, {720, 1000}, {}, {0, kMrecRoom}, {1, 1},
       (1 - kMrecRoom) * 1280 / 1000},
      {"an MREC at the top: the box stays below it", false, {0, 0.3f}, {1, 1}, {}, {}, {0, 0.3f}, {1, 1 - kMrecRoom}, 1,
       "TopRight"},
      {"where the collapsible banner can pop up: the upper half and 16 units", false, {0, 0}, {1, 1}, {}, {},
       {0, 0.5f + 24.0f / 1920}, {1, 1}, 1, "Bottom", MrecLayoutAdjuster::Clear::Collapsible},
  };
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!first) Relaunch();
    first = false;
    if (c.bannersOff) WriteFile("remote_config.json", R"({"ad_banner_active": "false"})");
    else WriteFile("remote_config.json", "{}");
    device->safeArea = c.safeArea;
    auto [canvas, screen, boxObject] = StartWithCollapsibleAt(c.mrecPosition);
    auto& box = *boxObject.GetComponent<engine::RectTransform>();
    box.anchorMin = c.authoredMin;
    box.anchorMax = c.authoredMax;
    box.sizeDelta = glm::vec2(0);
    auto adjuster = std::make_unique<MrecLayoutAdjuster>();
    adjuster->SetContentSize(c.content);
    adjuster->SetClear(c.clear);
    auto* adjusterRef = adjuster.get();
    boxObject.AddComponent(std::move(adjuster));
    screen.SetActive(true);
    world->StepFrames(1);
    canvas.Layout();
    EXPECT_NEAR(box.anchorMin.x, c.wantMin.x, 1e-4f);
    EXPECT_NEAR(box.anchorMin.y, c.wantMin.y, 1e-4f);
    EXPECT_NEAR(box.anchorMax.x, c.wantMax.x, 1e-4f);
    EXPECT_NEAR(box.anchorMax.y, c.wantMax.y, 1e-4f);
    EXPECT_NEAR(adjusterRef->FitScale(), c.wantScale, 1e-4f);
    // Scaled or not, the box covers the room exactly, and content of its size fits inside it.
    const glm::vec2 room = (c.wantMax - c.wantMin) * canvas.CanvasSize();
    EXPECT_NEAR(box.Size().x * c.wantScale, room.x, 0.01f);
    EXPECT_NEAR(box.Size().y * c.wantScale, room.y, 0.01f);
    EXPECT_GE(box.Size().y + 0.01f, c.content.y);
  }
}

// A screen that stays up while the collapsible banner comes and goes (at 1080 x 1920, 1.5 px a
// unit): its box keeps to the other half and 16 units only while the banner shows and the box's
// own part is up, and returns when the banner goes; a button pinned 280 units below the top edge
// stays put under a banner at the bottom and, under one at the top, moves down just out of it.
TEST_F(AdScreensTest, ABoxKeepsToTheOtherHalfOnlyWhileTheCollapsibleBannerShowsAndAPinnedButtonMovesJustOutOfIt) {
  constexpr float kMargin = 24.0f / 1920;
  for (const char* position : {"Bottom", "TopRight"}) {
    SCOPED_TRACE(position);
    if (std::string(position) != "Bottom") Relaunch();
    const bool top = std::string(position) != "Bottom";
    auto [canvas, screen, boxObject] = StartWithCollapsibleAt(position);
    auto& box = *boxObject.GetComponent<engine::RectTransform>();
    box.Stretch();
    auto& part = scene().CreateObject("Part", &boxObject.transform());
    part.AddComponent<engine::RectTransform>();
    auto boxAdjuster = std::make_unique<MrecLayoutAdjuster>();
    boxAdjuster->SetClear(MrecLayoutAdjuster::Clear::CollapsibleShown);
    boxAdjuster->SetClearWhileActive("Part");
    boxObject.AddComponent(std::move(boxAdjuster));
    auto& buttonObject = scene().CreateObject("Button", &screen.transform());
    auto& button = buttonObject.AddComponent<engine::RectTransform>();
    button.anchorMin = button.anchorMax = {0, 1};
    button.sizeDelta = {84, 84};
    button.SetAnchoredPosition({66, -280});
    auto buttonAdjuster = std::make_unique<MrecLayoutAdjuster>();
    buttonAdjuster->SetClear(MrecLayoutAdjuster::Clear::CollapsibleShown);
    buttonObject.AddComponent(std::move(buttonAdjuster));
    screen.SetActive(true);
    auto expect = [&](glm::vec2 boxMin, glm::vec2 boxMax, float buttonY, const char* when) {
      SCOPED_TRACE(when);
      world->StepFrames(1);
      EXPECT_NEAR(box.anchorMin.y, boxMin.y, 1e-4f);
      EXPECT_NEAR(box.anchorMax.y, boxMax.y, 1e-4f);
      EXPECT_NEAR(box.anchorMin.x, boxMin.x, 1e-4f);
      EXPECT_NEAR(box.anchorMax.x, boxMax.x, 1e-4f);
      EXPECT_NEAR(button.anchorMin.y, buttonY, 1e-4f);
      EXPECT_NEAR(button.anchorMax.y, buttonY, 1e-4f);
      EXPECT_EQ(button.anchorMin.x, 0);
    };
    expect({0, 0}, {1, 1}, 1, "before the banner");
    AdsManager::BannerCollapsibleActive(0);
    auto& coll = *AdsManager::Instance()->GetBannerCollapsible();
    ASSERT_TRUE(coll.IsShowing());
    // Under a banner at the top, the button's upper edge (1280 - 280 + 42 units) goes to the room's.
    const float pinnedUnder = 1 - (1280 - 280 + 42 - (0.5f - kMargin) * 1280) / 1280;
    if (top) expect({0, 0}, {1, 0.5f - kMargin}, pinnedUnder, "banner up");
    else expect({0, 0.5f + kMargin}, {1, 1}, 1, "banner up");
    part.SetActive(false);
    expect({0, 0}, {1, 1}, top ? pinnedUnder : 1, "banner up, the box's part down");
    part.SetActive(true);
    coll.HideAd();
    expect({0, 0}, {1, 1}, 1, "banner closed");
  }
}
