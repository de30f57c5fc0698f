// Start-up order of the SDK object: the consent wait, its 5 s limit and the order of the services.
#include "sdk/core/tavrix_sdk.h"

#include "sdk/analytics/analytics_manager.h"
#include "sdk/analytics/facebook_manager.h"
#include "sdk/core/ads_module.h"
#include "sdk/services/google_ump_manager.h"
#include "test_support/sdk_fixture.h"

using namespace Tavrix;

namespace {

// The SDK builds this component through the installer, so the test has no object to hand its
// vector to; the static pointer carries it instead. It must point at a live vector before
// Initialize runs, which writes through it unchecked. The completion callback is dropped, so
// Facebook starting afterwards shows that the start-up does not wait for the ads to report back.
struct FakeAds : engine::Component, IAdsManager {
  static inline std::vector<std::string>* seen = nullptr;
  void Initialize(std::function<void()>) override {
    // What had started when the ads facade was asked to start.
    seen->push_back(AnalyticsManager::Instance() && FacebookManager::Instance()->IsInitialized.has_value()
                        ? "ads after facebook"
                        : "ads before facebook");
  }
};

struct StartUp : SdkFixture {
  engine::LogCapture log;
  // Real time at which the consent answer and the start of the services were seen.
  double consentAt = -1, servicesAt = -1;

  // Facebook serves as the probe for the whole start. A set IsInitialized counts as started
  // whatever its value, so a failed start would count too.
  bool ServicesStarted() { return FacebookManager::Instance() && FacebookManager::Instance()->IsInitialized.has_value(); }
  // Steps one frame at a time, so a stamp is at most one frame late. Only the first sighting is
  // kept, so a test can call this several times in a row and the stamps carry over.
  void StepAndWatch(double seconds) {
    const double end = world->GetClock().UnscaledTime() + seconds;
    while (world->GetClock().UnscaledTime() < end) {
      world->StepFrames(1);
      double now = world->GetClock().RealtimeSinceStartup();
      if (consentAt < 0 && log.Contains("ump_update_success")) consentAt = now;
      if (servicesAt < 0 && ServicesStarted()) servicesAt = now;
    }
  }
  // A missing text gives SIZE_MAX, which is above any real index, so EXPECT_LT fails when its
  // left-hand text was never logged.
  size_t IndexOf(const std::string& text) {
    auto records = log.Records();
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i].text.find(text) != std::string::npos) return i;
    return SIZE_MAX;
  }
};

}  // namespace

TEST_F(StartUp, WithoutTheConsentWaitServicesStartInTheFirstFrame) {
  auto s = QuickSettings();
  s.SDK_AUTO_UMP = false;
  CreateLocal(s);
  // Creating the object starts nothing by itself, even with no consent to wait for; the first
  // frame does.
  EXPECT_FALSE(ServicesStarted());
  world->StepFrames(1);
  EXPECT_TRUE(ServicesStarted());
  EXPECT_FALSE(log.Contains("ump_update"));
  EXPECT_LT(IndexOf("AnalyticsManager: Initializing"), IndexOf("RemoteConfig: Initializing"));
  EXPECT_LT(IndexOf("RemoteConfig: Initializing"), IndexOf("TavrixSDK: no ads module in this build; ads are not available"));
}

TEST_F(StartUp, ServicesStartAtTheFirstWaitStepAfterConsentSettles) {
  auto s = QuickSettings();
  s.LOCAL_CONSENT_DELAY = 0.3f;
  CreateLocal(s);
  StepAndWatch(1.0);
  ASSERT_GT(consentAt, 0);
  ASSERT_GT(servicesAt, 0);
  EXPECT_GE(consentAt, 0.3);
  // The answer is seen in the first frame at or after 0.3 s, so by about 0.317 s; 1e-9 absorbs
  // rounding.
  EXPECT_LT(consentAt, 0.3 + 1.0 / 60 + 1e-9);
  EXPECT_GE(servicesAt, consentAt);
  // The wait looks at the consent state in steps, so the start may lag the answer by one whole
  // step plus the frame that notices it.
  EXPECT_LE(servicesAt - consentAt, TavrixSDK::ConsentWaitStepSeconds + 1.0 / 60 + 1e-9);
  EXPECT_TRUE(GoogleUmpManager::CanRequestAds());
}

TEST_F(StartUp, ConsentThatNeverAnswersStartsTheServicesAfterFiveSeconds) {
  auto s = QuickSettings();
  s.LOCAL_CONSENT_DELAY = -1;  // the platform never calls back
  CreateLocal(s);
  StepAndWatch(4.9);
  EXPECT_FALSE(ServicesStarted());
  // The first stretch ends just short of the limit; this one runs on to about 5.4 s, past it.
  StepAndWatch(0.5);
  ASSERT_GT(servicesAt, 0);
  EXPECT_GE(servicesAt, 5.0);
  EXPECT_LE(servicesAt, 5.0 + TavrixSDK::ConsentWaitStepSeconds + 1.0 / 30);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "consent did not settle within 5 s"));
  // Ads may not be requested yet, so the consent form flow was started.
  EXPECT_TRUE(log.Contains("Event is queued: ump_loadshow"));
  // Rules out a late answer as the reason for the start.
  EXPECT_FALSE(log.Contains("ump_update_success"));
}

TEST_F(StartUp, ServicesStartInOrderWithTheAdsModuleBeforeTheSocialBackEnd) {
  std::vector<std::string> seen;
  FakeAds::seen = &seen;
  // Set before CreateLocal because the installer runs during creation: the component is already
  // there before any frame is stepped.
  TavrixSDK::SetAdsModule([](engine::GameObject& sdk) { sdk.AddComponent<FakeAds>(); });
  auto s = QuickSettings();
  s.SDK_AUTO_UMP = false;
  auto* sdk = CreateLocal(s);
  ASSERT_NE(sdk, nullptr);
  EXPECT_NE(sdk->gameObject().GetComponent<IAdsManager>(), nullptr);  // `seen` shows the SDK starts it
  world->StepFrames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"ads before facebook"}));
  EXPECT_TRUE(ServicesStarted());
  EXPECT_FALSE(log.Contains("ads are not available"));
}

TEST_F(StartUp, WithoutAutoInitNothingStartsUntilInitSdkAndOnlyOnce) {
  auto s = QuickSettings();
  s.SDK_AUTO_INIT = false;
  s.SDK_AUTO_UMP = false;
  auto* sdk = CreateLocal(s);
  world->StepFrames(30);
  EXPECT_FALSE(ServicesStarted());
  sdk->InitSDK();
  // No frame is stepped in between: with the consent wait off, InitSDK starts the services before
  // it returns.
  EXPECT_TRUE(ServicesStarted());
  sdk->InitSDK();
  // Still one after the second call, which only logs a warning.
  EXPECT_EQ(log.Count("AnalyticsManager: Initializing"), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the SDK has already been started"));
}

TEST_F(StartUp, ASecondSdkObjectDestroysItselfAndLeavesTheFirstInCharge) {
  auto* first = CreateLocal();
  auto* second = CreateLocal();
  EXPECT_EQ(first, second);
  // The duplicates are counted after a frame has passed, when the second object is gone from the
  // scene roots.
  world->StepFrames(1);
  int sdkObjects = 0;
  for (auto* root : scene().Roots()) sdkObjects += root->Name() == "TavrixSDK";
  EXPECT_EQ(sdkObjects, 1);
  EXPECT_EQ(TavrixSDK::Instance(), first);
  scene().Unload();  // the game scene loads: the SDK object stays
  EXPECT_EQ(TavrixSDK::Instance(), first);
}
