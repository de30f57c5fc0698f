// The splash on the virtual clock: its stages, their times and shares, what it asks of the SDK,
// the bar's texts, the dots, the frame rate and the canvas match. The SDK is scripted; the splash
// is the shipped template.
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/boot/splash_manager.h"
#include "sdk/core/device.h"
#include "sdk/core/sdk_statics.h"
#include "test_support/game_fixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

using namespace curbside;

namespace {

constexpr double kNever = -1;

// An SDK whose answers come from a script of times (seconds of unscaled time since start-up).
struct ScriptedSdk : SplashSdk {
  const engine::Clock* clock = nullptr;
  double flagsAt = 0;          // both flags hold a value from then on (kNever: never)
  bool adsInitOk = true;       // the value the ads flag then holds
  bool mrecUnit = true;
  bool splashWanted = true;
  int splashType = 0;          // 0 open ad, 2 interstitial
  double adReadyAfter = 0;     // after its load request (kNever: never ready)
  double adClosesAfter = 1;    // after its show request
  bool ageSubmitted = true;
  std::string throwIn;         // an operation that throws
  bool canShowBackOpenAd = true;
  double loadRequestedAt = kNever;
  struct Pending {
    double at;
    std::function<void()> done;
  };
  std::vector<Pending> pending;
  std::vector<std::pair<std::string, double>> calls;  // name, time

  double Now() const { return clock->UnscaledTime(); }
  void Call(const std::string& name) {
    calls.emplace_back(name, Now());
    if (name == throwIn) throw std::runtime_error(name + " broke");
  }
  bool Called(const std::string& name) const {
    return std::any_of(calls.begin(), calls.end(), [&](auto& c) { return c.first == name; });
  }
  int Count(const std::string& name) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](auto& c) { return c.first == name; }));
  }
  // Delivers the ad callbacks that are due.
  void Tick() {
    auto due = std::partition(pending.begin(), pending.end(), [&](auto& p) { return p.at > Now(); });
    std::vector<Pending> now(due, pending.end());
    pending.erase(due, pending.end());
    for (auto& p : now) p.done();
  }
  bool Ready() const {
    return loadRequestedAt != kNever && adReadyAfter != kNever && Now() >= loadRequestedAt + adReadyAfter;
  }

  bool IsTablet() const override { return false; }
  std::optional<bool> AdsInitialized() const override {
    if (flagsAt == kNever || Now() < flagsAt) return std::nullopt;
    return adsInitOk;
  }
  std::optional<bool> RemoteConfigInitialized() const override {
    if (flagsAt == kNever || Now() < flagsAt) return std::nullopt;
    return true;
  }
  void SetCanShowBackOpenAd(bool can) override { canShowBackOpenAd = can; }
  std::string SplashMRecAdName() const override { return "mrec_splash"; }
  bool HasMRec(const std::string&) const override {
    const_cast<ScriptedSdk*>(this)->Call("HasMRec");
    return mrecUnit;
  }
  void PlaceMRecAtBottom(const std::string&, float y) override { Call("PlaceMRecAtBottom " + std::to_string(int(y))); }
  void LoadMRec(const std::string&) override { Call("LoadMRec"); }
  void ShowMRec(const std::string& placement, const std::string&) override { Call("ShowMRec " + placement); }
  void HideMRec(const std::string&) override { Call("HideMRec"); }
  void ResetAdViewMRec(const std::string&) override { Call("ResetAdViewMRec"); }
  void PreloadTemplateResources() override { Call("PreloadTemplateResources"); }
  bool IsShowSplashAd(int& adType, std::string& adName) override {
    adType = splashType;
    adName = "splash";
    return splashWanted;
  }
  bool HasOpenAd(const std::string&) const override { return true; }
  bool HasInterstitial(const std::string&) const override { return true; }
  void LoadOpenAd(const std::string&) override {
    Call("LoadOpenAd");
    loadRequestedAt = Now();
  }
  void LoadInterstitial(const std::string&) override {
    Call("LoadInterstitial");
    loadRequestedAt = Now();
  }
  bool IsOpenAdReady(const std::string&) const override { return splashType == 0 && Ready(); }
  bool IsInterstitialReady(const std::string&) const override { return splashType == 2 && Ready(); }
  void ShowOpenAd(const std::string& placement, const std::string&, std::function<void()> onDone) override {
    Call("ShowOpenAd " + placement);
    pending.push_back({Now() + adClosesAfter, std::move(onDone)});
  }
  void ShowInterstitialImmediately(const std::string& placement, const std::string&,
                                   std::function<void()> onDone) override {
    Call("ShowInterstitialImmediately " + placement);
    pending.push_back({Now() + adClosesAfter, std::move(onDone)});
  }
  void PreloadAdsManually() override { Call("PreloadAdsManually"); }
  bool IsAgeConsentSubmitted() const override { return ageSubmitted; }
  bool GetRemoteBool(const std::string&, bool fallback) const override { return fallback; }
  std::map<std::string, int64_t> logged;
  void LogEventToAll(const std::string& event, const std::string& param, int64_t value) override {
    Call(event);
    logged[event + "." + param] = value;
  }
  void ShowBanner(const std::string& placement) override { Call("ShowBanner " + placement); }
};

// An age gate the player answers `answerAfter` seconds after it shows.
struct ScriptedAgeGate : AgeGate {
  ScriptedSdk* sdk;
  double answerAfter;
  explicit ScriptedAgeGate(ScriptedSdk* s, double after) : sdk(s), answerAfter(after) {}
  bool Show(std::function<void()> onDismissed) override {
    sdk->Call("AgeGate.Show");
    if (answerAfter < 0) return false;  // its template is missing
    sdk->pending.push_back({sdk->Now() + answerAfter, std::move(onDismissed)});
    return true;
  }
  void Hide() override { sdk->Call("AgeGate.Hide"); }
};

struct SplashTest : GameFixture {
  std::shared_ptr<ScriptedSdk> sdk = std::make_shared<ScriptedSdk>();
  SplashManager* splash = nullptr;
  // The game scene's stand-in: many build steps (more than a few, so its progress passes 0.9
  // before it is done), and, as the game's launch does, 60 frames a second.
  int gameSceneSteps = 20;

  void SetUp() override {
    GameFixture::SetUp();
    Wire();
  }
  // A new process with a new scripted SDK.
  void Restart() {
    Relaunch();
    sdk = std::make_shared<ScriptedSdk>();
    Wire();
  }
  void Wire() {
    sdk->clock = &world->GetClock();
    world->Publish<SplashSdk>(sdk);
    world->AddSceneBuilder(1, [this](engine::World& w, engine::SceneBuild& build) {
      for (int i = 0; i < gameSceneSteps; ++i)
        build.Step([&w, i] {
          w.GetScene().CreateObject("GamePiece" + std::to_string(i));
          if (i == 0) w.GetClock().SetTargetFrameRate(60);
        });
    });
  }
  void MakeSplash() {
    engine::RegisterUiComponents(world->Components());
    RegisterBootComponents(world->Components());
    auto* root = world->GetTemplates().Instantiate(scene(), "scenes/Splash");
    ASSERT_TRUE(root);
    splash = root->GetComponent<SplashManager>();
    ASSERT_TRUE(splash);
  }
  // One frame at the frame rate the game asks for, as the headless loop steps.
  void Step() {
    world->Step(world->GetClock().TargetFrameDelta());
    sdk->Tick();
  }
};

struct Timeline {
  std::vector<SplashStage> stages;
  double finishedAt = -1;
  std::vector<float> fills;
  std::vector<int> ratesDuring;
  bool backOpenAdHeldDuring = true;
};

Timeline RunSplash(SplashTest& t, double limit = 60) {
  Timeline out;
  auto sub = t.world->Bus().Subscribe<SplashStage>([&](const SplashStage& s) { out.stages.push_back(s); });
  while (SplashManager::Current(*t.world) && t.world->GetClock().UnscaledTime() < limit) {
    t.Step();
    if (auto* s = SplashManager::Current(*t.world); s && !s->Finished()) {
      out.fills.push_back(s->BarFill());
      out.ratesDuring.push_back(t.world->GetClock().TargetFrameRate());
      out.backOpenAdHeldDuring &= !t.sdk->canShowBackOpenAd;
    } else if (out.finishedAt < 0) {
      out.finishedAt = t.world->GetClock().UnscaledTime();
    }
  }
  // The callbacks still owed (a late ad) arrive after the splash has gone.
  for (int i = 0; i < 400; ++i) t.Step();
  return out;
}

double EndOf(const Timeline& t, const std::string& stage) {
  for (auto& s : t.stages)
    if (s.stage == stage) return s.unscaledTime;
  return -1;
}

}  // namespace

TEST_F(SplashTest, TheTimelineOfEachStartHasItsStagesSharesTimesAndCalls) {
  struct Case {
    std::string name;
    std::function<void(ScriptedSdk&, SplashTest&)> script;
    double sdkEnd;          // when the SDK stage ends
    double mrecStage;       // the MREC stage's length
    double adLoadStage;     // the splash-ad load stage's length
    double adShowWait;      // from the age gate's end to the finish
    bool mrecLoaded, adLoaded, adShown;
  };
  const double frame = 1.0 / 30;
  auto none = [](ScriptedSdk&, SplashTest&) {};
  std::vector<Case> cases = {
      {"flags at start, MREC unit, splash ad ready", none, frame, 5, 0, 1, true, true, true},
      {"flags at 4 s", [](ScriptedSdk& s, SplashTest&) { s.flagsAt = 4; }, 4, 5, 0, 1, true, true, true},
      // Never: the SDK costs its 15 s; the ads flag never reads true, so no ad is asked for and the
      // wanted splash ad's show wait runs its full 5 s.
      {"flags never", [](ScriptedSdk& s, SplashTest&) { s.flagsAt = kNever; }, 15, 5, 0, 5, false, false, false},
      {"no MREC unit", [](ScriptedSdk& s, SplashTest&) { s.mrecUnit = false; }, frame, 2, 0, 1, false, true, true},
      {"ads initialisation failed",
       [](ScriptedSdk& s, SplashTest&) { s.adsInitOk = false; }, frame, 5, 0, 5, false, false, false},
      {"splash ad never ready: the 5 s load, then the full 5 s show wait",
       [](ScriptedSdk& s, SplashTest&) { s.adReadyAfter = kNever; }, frame, 5, 5, 5, true, true, false},
      {"splash ad ready after 2 s", [](ScriptedSdk& s, SplashTest&) { s.adReadyAfter = 2; }, frame, 5, 2, 1, true,
       true, true},
      {"splash interstitial", [](ScriptedSdk& s, SplashTest&) { s.splashType = 2; }, frame, 5, 0, 1, true, true, true},
      {"splash ad not wanted", [](ScriptedSdk& s, SplashTest&) { s.splashWanted = false; }, frame, 5, 0, 0, true,
       false, false},
      // The ad never calls back in time: given up after 5 s of real time; its late call reaches
      // only its closure, after the splash has gone.
      {"splash ad closes after 8 s", [](ScriptedSdk& s, SplashTest&) { s.adClosesAfter = 8; }, frame, 5, 0, 5, true,
       true, true},
      {"age gate due, answered after 2 s",
       [](ScriptedSdk& s, SplashTest& t) {
         s.ageSubmitted = false;
         t.world->Service<SplashServices>().makeAgeGate = [&s](engine::GameObject&, const std::string& path) {
           EXPECT_EQ(path, "GameUI/UIAge");
           return std::unique_ptr<AgeGate>(std::make_unique<ScriptedAgeGate>(&s, 2.0));
         };
       },
       frame, 5, 0, 1, true, true, true},
      {"age gate due but its template is missing",
       [](ScriptedSdk& s, SplashTest& t) {
         s.ageSubmitted = false;
         t.world->Service<SplashServices>().makeAgeGate = [](engine::GameObject&, const std::string&) {
           return std::unique_ptr<AgeGate>();
         };
       },
       frame, 5, 0, 1, true, true, true},
      {"age gate due but it cannot show",
       [](ScriptedSdk& s, SplashTest& t) {
         s.ageSubmitted = false;
         t.world->Service<SplashServices>().makeAgeGate = [&s](engine::GameObject&, const std::string&) {
           return std::unique_ptr<AgeGate>(std::make_unique<ScriptedAgeGate>(&s, -1.0));
         };
       },
       frame, 5, 0, 1, true, true, true},
      // A stage that throws ends there; the sequence goes on to its finish.
      {"the MREC lookup throws", [](ScriptedSdk& s, SplashTest&) { s.throwIn = "HasMRec"; }, frame, 0, 0, 1, false,
       true, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    c.script(*sdk, *this);
    engine::LogCapture log;
    MakeSplash();
    EXPECT_EQ(world->GetClock().TargetFrameRate(), 30);
    auto t = RunSplash(*this);
    ASSERT_EQ(t.stages.size(), 5u);
    const std::vector<std::string> names = {"LoadSDK", "LoadMRec", "LoadScene", "ShowScene", "LoadSplashAd"};
    const std::vector<int> percents = {30, 40, 70, 90, 100};
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(t.stages[i].stage, names[i]);
      EXPECT_EQ(t.stages[i].percent, percents[i]);
    }
    const double tolerance = 3 * frame;
    EXPECT_NEAR(EndOf(t, "LoadSDK"), c.sdkEnd, tolerance);
    EXPECT_NEAR(EndOf(t, "LoadMRec") - EndOf(t, "LoadSDK"), c.mrecStage, tolerance);
    // The background load: one build step a frame.
    EXPECT_NEAR(EndOf(t, "LoadScene") - EndOf(t, "LoadMRec"), (gameSceneSteps + 2) * frame, tolerance);
    EXPECT_NEAR(EndOf(t, "ShowScene") - EndOf(t, "LoadScene"), 3, tolerance);
    EXPECT_NEAR(EndOf(t, "LoadSplashAd") - EndOf(t, "ShowScene"), c.adLoadStage, tolerance);
    const double ageGate = sdk->Called("AgeGate.Show") && sdk->Called("AgeGate.Hide") ? 2 : 0;
    // Each answer (the age, the ad's close) is seen on the frame after it, and the MREC's hide
    // takes one.
    EXPECT_NEAR(t.finishedAt - EndOf(t, "LoadSplashAd"), ageGate + c.adShowWait, 2 * tolerance);
    // Whole seconds of real time, truncated.
    EXPECT_EQ(sdk->logged["splash_loading_end.duration"], static_cast<int64_t>(t.finishedAt - frame));
    EXPECT_EQ(sdk->Called("LoadMRec"), c.mrecLoaded);
    EXPECT_EQ(sdk->Called("LoadOpenAd") || sdk->Called("LoadInterstitial"), c.adLoaded);
    EXPECT_EQ(sdk->Called("ShowOpenAd splash_loading") || sdk->Called("ShowInterstitialImmediately splash_loading"),
              c.adShown);
    if (c.adShown) {
      EXPECT_EQ(sdk->Called("ShowInterstitialImmediately splash_loading"), sdk->splashType == 2);
    }
    if (sdk->mrecUnit && sdk->throwIn.empty()) {
      EXPECT_TRUE(sdk->Called("PlaceMRecAtBottom -25"));
    }
    // The MREC shows on the splash (a second time for the age gate), then goes with it.
    if (sdk->throwIn.empty()) {
      EXPECT_EQ(sdk->Count("ShowMRec splash_ad"), 1 + sdk->Count("AgeGate.Show"));
    }
    EXPECT_TRUE(sdk->Called("HideMRec") && sdk->Called("ResetAdViewMRec"));
    EXPECT_LE(sdk->Count("AgeGate.Hide"), sdk->Count("AgeGate.Show"));
    EXPECT_TRUE(sdk->Called("PreloadTemplateResources"));
    EXPECT_TRUE(sdk->Called("PreloadAdsManually"));
    EXPECT_TRUE(sdk->Called("ShowBanner main"));
    if (!sdk->throwIn.empty()) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, sdk->throwIn + " broke"));
    }
    // 30 frames a second through the splash (the game's launch asked for 60 during the load),
    // 60 after it; the return-to-app open ad is held back until its end.
    EXPECT_LE(std::count(t.ratesDuring.begin(), t.ratesDuring.end(), 60), 1);
    EXPECT_EQ(t.ratesDuring.back(), 30);
    EXPECT_EQ(world->GetClock().TargetFrameRate(), 60);
    EXPECT_TRUE(t.backOpenAdHeldDuring);
    EXPECT_TRUE(sdk->canShowBackOpenAd);
    // The bar never goes back nor past full, though the load's progress runs past 0.9.
    EXPECT_TRUE(std::is_sorted(t.fills.begin(), t.fills.end()));
    EXPECT_LE(*std::max_element(t.fills.begin(), t.fills.end()), 1.0f);
    EXPECT_EQ(SplashManager::Current(*world), nullptr);
    EXPECT_FALSE(scene().Find("Splash"));
    EXPECT_TRUE(scene().Find("GamePiece0"));
  }
}

TEST_F(SplashTest, ThePercentageIsAWholeNumberTruncatedAndTheStageSumsReadExactly) {
  MakeSplash();
  struct Case {
    float value;
    const char* text;
  };
  for (auto c : std::vector<Case>{{0, "0%"}, {0.999f, "99%"}, {0.456f, "45%"}, {1, "100%"}}) {
    splash->UpdateLoading(c.value);
    EXPECT_EQ(splash->PercentText(), c.text);
    EXPECT_FLOAT_EQ(splash->BarFill(), c.value);
  }
  // Summed in single precision, the shares read as the stage ends should (in double they read 89%
  // and 99% at the last two).
  float sum = 0;
  std::vector<std::string> texts;
  for (float share : {SplashManager::kShareSdk, SplashManager::kShareMRec, SplashManager::kShareLoadScene,
                      SplashManager::kShareShowScene, SplashManager::kShareSplashAd}) {
    sum += share;
    splash->UpdateLoading(sum);
    texts.push_back(splash->PercentText());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"30%", "40%", "70%", "90%", "100%"}));
  auto* percent = splash->transform().Find("Percent")->gameObject().GetComponent<engine::Text>();
  EXPECT_EQ(percent->text, "100%");
}

TEST_F(SplashTest, TheDotsCycleEveryHalfSecond) {
  sdk->flagsAt = kNever;  // a long first stage
  MakeSplash();
  std::vector<std::pair<std::string, double>> changes;
  std::string last = splash->DotsText();
  EXPECT_EQ(last, "");
  while (world->GetClock().UnscaledTime() < 3.4) {
    Step();
    if (splash->DotsText() != last) {
      last = splash->DotsText();
      changes.emplace_back(last, world->GetClock().UnscaledTime());
    }
  }
  // The first step shows the empty text it already shows; then ".", "..", "...", "" and again.
  std::vector<std::string> seen;
  for (auto& c : changes) seen.push_back(c.first);
  EXPECT_EQ(seen, (std::vector<std::string>{".", "..", "...", "", "."}));
  for (size_t i = 1; i < changes.size(); ++i)
    EXPECT_NEAR(changes[i].second - changes[i - 1].second, 0.5, 1.5 / 30);
  auto* dots = splash->transform().Find("Loading/Dots")->gameObject().GetComponent<engine::Text>();
  EXPECT_EQ(dots->text, last);
}

TEST(SplashCanvas, APhoneMatchesTheWidthAndATabletTheHeight) {
  struct Case {
    int width, height;
    float match;
  };
  // 16:9 (1.78) is a phone, 4:3 (1.33) a tablet; the shape counts, not the turn.
  for (auto c : std::vector<Case>{{1080, 1920, 0}, {1920, 1080, 0}, {1536, 2048, 1}, {2048, 1536, 1}, {720, 1280, 0}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Tavrix::ResetSdkStatics();
    auto device = std::make_shared<Tavrix::DesktopDevice>();
    device->SetScreen(c.width, c.height, 0);
    Tavrix::Device::Set(device);
    engine::World world;
    world.Publish<SplashSdk>(MakeTavrixSplashSdk());
    engine::RegisterUiComponents(world.Components());
    RegisterBootComponents(world.Components());
    auto* root = world.GetTemplates().Instantiate(world.GetScene(), "scenes/Splash");
    ASSERT_TRUE(root);
    auto* splash = root->GetComponent<SplashManager>();
    ASSERT_TRUE(splash && splash->GetCanvas());
    EXPECT_EQ(splash->GetCanvas()->matchWidthOrHeight, c.match);
    Tavrix::Device::Set(nullptr);
  }
  Tavrix::ResetSdkStatics();
}
