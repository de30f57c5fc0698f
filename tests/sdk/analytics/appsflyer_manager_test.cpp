/*
 * Checks how the attribution manager starts its service, holds events back until then and reports
 * ad revenue, using a recording service in place of a real one. Initialize hands over the settings
 * at once, but the start request waits for consent or for a time limit. The test then answers that
 * request from a second thread, and the result takes effect when the main thread runs its next
 * frame. Tests therefore go in a fixed order: consent, Initialize, answer, one frame. Events
 * logged earlier wait in a queue that is sent only after a successful start.
 */
#include "sdk/analytics/appsflyer_manager.h"

#include "sdk/analytics/local_attribution_service.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/main_thread_executor.h"
#include "sdk/services/google_ump_manager.h"
#include "test_support/sdk_fixture.h"

#include <thread>

using namespace Tavrix;

namespace {

// Stores what it is given and answers nothing by itself, so a test decides when and how the start
// ends.
class RecordingAttribution : public IAttributionService {
 public:
  std::string devKey, appId;
  bool debug = false, consentStrings = false;
  // Empty until StartSDK is called, so the tests also use it to ask whether the start was
  // requested.
  std::function<void(bool, std::string)> pendingStart;
  std::function<void(ConversionCallback, std::string)> onConversion;
  std::vector<std::pair<std::string, StringPairs>> events;
  std::vector<std::pair<AdRevenueRecord, StringPairs>> revenues;
  std::vector<std::string> serviceLog;

  void SetIsDebug(bool d) override { debug = d; }
  void InitSDK(const std::string& k, const std::string& a, std::function<void(ConversionCallback, std::string)> c) override {
    devKey = k;
    appId = a;
    onConversion = std::move(c);
  }
  void EnableConsentStringCollection(bool e) override { consentStrings = e; }
  void StartSDK(std::function<void(bool, std::string)> done) override { pendingStart = std::move(done); }
  void SendEvent(const std::string& name, const StringPairs& values) override { events.emplace_back(name, values); }
  void LogAdRevenue(const AdRevenueRecord& r, const StringPairs& extra) override { revenues.emplace_back(r, extra); }
  void ServiceLog(std::string_view name, std::string_view message) override {
    serviceLog.push_back(std::string(name) + ": " + std::string(message));
  }
  // Needs a start request first: an empty function would throw on the thread and end the whole
  // test program. The join means the callback has returned before the test goes on, though its
  // effects still wait for a frame.
  void AnswerStart(bool ok) {
    auto done = std::move(pendingStart);
    std::thread([&] { done(ok, ok ? "" : "refused"); }).join();
  }
};

struct AppsflyerTest : SdkFixture {
  std::shared_ptr<RecordingAttribution> service = std::make_shared<RecordingAttribution>();
  AppsflyerManager* appsflyer = nullptr;
  engine::LogCapture log;

  // The base SetUp comes first because the scene is used right after it. The settings and the
  // executor are in place before any test calls Initialize, which reads the keys and later needs
  // the executor to bring the answer back to the main thread.
  void SetUp() override {
    SdkFixture::SetUp();
    auto data = std::make_unique<DataSdkManager>();
    data->sdkSettings.APPSFLYER_DEV_KEY = "SECRET-DEV-KEY-123456";
    data->sdkSettings.APPSFLYER_APP_ID = "id987654321";
    auto& object = scene().CreateObject("sdk");
    object.AddComponent(std::move(data));
    object.AddComponent<MainThreadExecutor>();
    appsflyer = &object.AddComponent<AppsflyerManager>();
    appsflyer->service = service;
  }
  // Consent is given before Initialize, so the start request is already pending when that call
  // returns. The log is cleared at the end so that later log checks see only what the test itself
  // caused.
  void Started() {
    GoogleUmpManager::SetCanRequestAds(true);
    appsflyer->Initialize(nullptr, nullptr);
    ASSERT_TRUE(service->pendingStart);
    service->AnswerStart(true);
    world->StepFrames(1);
    ASSERT_EQ(appsflyer->IsStarted, std::optional<bool>(true));
    log.Clear();
  }
};

}  // namespace

TEST_F(AppsflyerTest, InitializesAtOnceWithTheSettingsAndNeverLogsTheSecrets) {
  bool initialized = false;
  // No frame runs between this call and the checks, so the first callback must be called inside
  // Initialize. It does not wait for the start.
  appsflyer->Initialize([&] { initialized = true; }, nullptr);
  EXPECT_TRUE(initialized);
  EXPECT_EQ(appsflyer->IsInitialized, std::optional<bool>(true));
  EXPECT_EQ(service->devKey, "SECRET-DEV-KEY-123456");
  EXPECT_EQ(service->appId, "id987654321");
  EXPECT_TRUE(service->debug);
  EXPECT_TRUE(service->consentStrings);
  EXPECT_TRUE(log.Contains("AppsflyerManager: Initializing"));
  EXPECT_TRUE(log.Contains("AppsflyerManager: Initialization succeeded"));
  for (auto& r : log.Records()) {
    EXPECT_EQ(r.text.find("SECRET-DEV-KEY"), std::string::npos) << r.text;
    // The search leaves out the "id" prefix, so the bare number would be caught too.
    EXPECT_EQ(r.text.find("987654321"), std::string::npos) << r.text;
  }
}

TEST_F(AppsflyerTest, StartWaitsForConsentAtMostSixtySeconds) {
  appsflyer->Initialize(nullptr, nullptr);
  // Consent is never given here. At 59.8 seconds nothing has been requested; 0.4 more makes 60.2,
  // past the limit, and the start goes ahead without it.
  world->StepSeconds(59.8);
  EXPECT_FALSE(service->pendingStart);
  world->StepSeconds(0.4);
  EXPECT_TRUE(service->pendingStart);
}

TEST_F(AppsflyerTest, StartFollowsConsentAtTheNextStep) {
  appsflyer->Initialize(nullptr, nullptr);
  world->StepSeconds(1);
  EXPECT_FALSE(service->pendingStart);
  GoogleUmpManager::SetCanRequestAds(true);
  // The start need not follow in the same instant: a tenth of a second plus one frame at 30 per
  // second, about 0.133 seconds, is allowed.
  world->StepSeconds(0.1 + 1.0 / 30);
  EXPECT_TRUE(service->pendingStart);
}

TEST_F(AppsflyerTest, QueueKeepsTheFirstHundredAndSendsThemOnceStarted) {
  // The queue refuses new events when full rather than dropping old ones: e0 to e99 stay, and e100
  // to e149 give one warning each, which makes 50.
  for (int i = 0; i < 150; ++i) appsflyer->LogEvent("e" + std::to_string(i), {{"level", i}});
  EXPECT_EQ(appsflyer->QueuedEvents().size(), 100u);
  EXPECT_EQ(log.Count("AppsflyerManager:LogEvent: QueuedEvents has reached the limit of 100"), 50);
  EXPECT_TRUE(log.Contains("AppsflyerManager:LogEvent: Event is queued e3 {\"level\": 3}"));
  int started = 0;
  GoogleUmpManager::SetCanRequestAds(true);
  appsflyer->Initialize(nullptr, [&] { ++started; });
  service->AnswerStart(true);
  // The answer has come, but on the other thread. Nothing may be sent until the main thread runs a
  // frame.
  EXPECT_TRUE(service->events.empty());
  world->StepFrames(1);
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(log.Contains("AppsflyerManager: Start SDK completed"));
  EXPECT_TRUE(log.Contains("AppsflyerManager: StartSDK succeeded"));
  ASSERT_EQ(service->events.size(), 100u);
  EXPECT_EQ(service->events[99].first, "e99");
  // The number 99 went in and the text "99" comes out, as the service takes only pairs of strings.
  EXPECT_EQ(service->events[99].second, (StringPairs{{"level", "99"}}));
}

TEST_F(AppsflyerTest, FailedStartKeepsEventsQueued) {
  appsflyer->LogEvent("kept", {});
  GoogleUmpManager::SetCanRequestAds(true);
  appsflyer->Initialize(nullptr, nullptr);
  service->AnswerStart(false);
  world->StepFrames(1);
  // False is a real answer, distinct from the empty state before it. The event stays in the queue
  // and is not lost.
  EXPECT_EQ(appsflyer->IsStarted, std::optional<bool>(false));
  EXPECT_TRUE(log.Contains("AppsflyerManager: StartSDK failed"));
  EXPECT_TRUE(service->events.empty());
  EXPECT_EQ(appsflyer->QueuedEvents().size(), 1u);
}

TEST_F(AppsflyerTest, AdRevenueRecords) {
  // Unlike events, revenue logged before the start is not queued. The check for empty revenues
  // after Started() shows that this call was refused for good, as was the one without a currency.
  appsflyer->LogAdRevenue("network_x", AdNetwork::AppLovin, 0.01, "USD", "u", "BANNER", "", "");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "AppsflyerManager:LogAdRevenue: SDK not started"));
  Started();
  appsflyer->LogAdRevenue("network_x", AdNetwork::AppLovin, 0.01, "", "u", "BANNER", "", "");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "AppsflyerManager:LogAdRevenue: RevenueCurrency is empty"));
  EXPECT_TRUE(service->revenues.empty());

  appsflyer->LogAdRevenue("network_x", AdNetwork::AppLovin, 0.0125, "USD", "unit_1", "BANNER", "home", "VN");
  // Empty values are handled in two ways: an empty network name is sent as "None", while an empty
  // country or placement is left out of the extra pairs.
  appsflyer->LogAdRevenue("", AdNetwork::None, 0.5, "EUR", "unit_2", "REWARDED", "", "");
  ASSERT_EQ(service->revenues.size(), 2u);
  auto& [first, extra] = service->revenues[0];
  EXPECT_EQ(first.monetizationNetwork, "network_x");
  EXPECT_EQ(first.mediationNetwork, 3);
  EXPECT_EQ(first.currency, "USD");
  EXPECT_DOUBLE_EQ(first.revenue, 0.0125);
  EXPECT_EQ(extra, (StringPairs{{"ad_unit", "unit_1"}, {"ad_type", "BANNER"}, {"country", "VN"}, {"placement", "home"}}));
  EXPECT_EQ(service->revenues[1].first.monetizationNetwork, "None");
  EXPECT_EQ(service->revenues[1].first.mediationNetwork, 13);
  EXPECT_EQ(service->revenues[1].second, (StringPairs{{"ad_unit", "unit_2"}, {"ad_type", "REWARDED"}}));
  EXPECT_TRUE(log.Contains(
      R"(AppsflyerManager:LogAdRevenue: "adMediation": "AppLovin", "adMonetization": "network_x", "revenue": 0.0125, "currency": "USD", "ad_unit": "unit_1", "ad_type": "BANNER", "country": "VN", "placement": "home")"));
}

TEST_F(AppsflyerTest, ConversionCallbacksGoOnlyToTheServicesOwnLog) {
  Started();
  std::thread([&] { service->onConversion(ConversionCallback::ConversionData, R"({"status": "organic"})"); }).join();
  // Eight characters that are not JSON, which gives the 8 bytes named in the message below.
  std::thread([&] { service->onConversion(ConversionCallback::AppOpenAttribution, "not json"); }).join();
  world->StepFrames(1);
  ASSERT_EQ(service->serviceLog.size(), 2u);
  // The space after the colon is gone because the data was parsed and written out again, not
  // passed through as it came.
  EXPECT_EQ(service->serviceLog[0], R"(didReceiveConversionData: {"status":"organic"})");
  // What does not parse is described, not repeated.
  EXPECT_TRUE(service->serviceLog[1].starts_with("onAppOpenAttribution: unreadable data (8 bytes; ")) << service->serviceLog[1];
  EXPECT_EQ(service->serviceLog[1].find("not json"), std::string::npos);
}

// An empty value is told apart from a hidden one. The long key shows its last two characters, but
// a five-letter one shows none, since two would give away much of it.
TEST(LocalAttributionService, MasksSecretsInItsLog) {
  EXPECT_EQ(LocalAttributionService::Mask(""), "(not set)");
  EXPECT_EQ(LocalAttributionService::Mask("short"), "****");
  EXPECT_EQ(LocalAttributionService::Mask("SECRET-DEV-KEY-123456"), "****56");
}
