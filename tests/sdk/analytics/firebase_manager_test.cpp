/*
 * Checks how the analytics manager waits for its service, queues events meanwhile and converts
 * parameters before sending them. Initialize asks the recording service for a dependency check,
 * and the test answers it from a second thread. The executor passes that answer to the main
 * thread, so the state, the callbacks and the queued events change only once a frame has run.
 * After a good answer the queue goes out first and later events are sent directly; after a bad one
 * it is kept.
 */
#include "sdk/analytics/firebase_manager.h"

#include "sdk/core/main_thread_executor.h"
#include "test_support/sdk_fixture.h"

#include <thread>

using namespace Tavrix;

namespace {

// Keeps the dependency callback until Answer is called, and records events and properties in the
// order they arrive.
class RecordingAnalytics : public IAnalyticsService {
 public:
  std::function<void(DependencyStatus)> pending;
  std::vector<std::pair<std::string, std::vector<AnalyticsParameter>>> events;
  std::vector<std::pair<std::string, std::string>> properties;
  bool fatal = false;

  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override { pending = std::move(done); }
  void SetReportUncaughtExceptionsAsFatal(bool f) override { fatal = f; }
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override {
    events.emplace_back(name, parameters);
  }
  void SetUserProperty(const std::string& name, const std::string& value) override {
    properties.emplace_back(name, value);
  }
  std::shared_ptr<IRemoteConfigService> RemoteConfig() override { return nullptr; }

  // Answers from another thread, as the service does.
  void Answer(DependencyStatus status) {
    // Answer may be called only after Initialize has left a callback here. Joining the thread
    // makes the test repeatable: when Answer returns the result has been handed over, and the next
    // frame can act on it.
    auto done = std::move(pending);
    std::thread([&] { done(status); }).join();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& e : events) out.push_back(e.first);
    return out;
  }
};

struct FirebaseTest : SdkFixture {
  std::shared_ptr<RecordingAnalytics> service = std::make_shared<RecordingAnalytics>();
  FirebaseManager* firebase = nullptr;
  engine::GameObject* object = nullptr;
  engine::LogCapture log;

  void SetUp() override {
    SdkFixture::SetUp();
    // The executor sits on its own object, apart from the manager. A test can then destroy the
    // manager's object while the executor keeps running.
    scene().CreateObject("executor").AddComponent<MainThreadExecutor>();
    object = &scene().CreateObject("analytics");
    firebase = &object->AddComponent<FirebaseManager>();
    firebase->service = service;
  }
  // Brings the manager to its working state and clears the log, so that messages from the start do
  // not satisfy a later log check.
  void Ready() {
    firebase->Initialize(nullptr);
    service->Answer(DependencyStatus::Available);
    world->StepFrames(1);
    ASSERT_EQ(firebase->IsInitialized, std::optional<bool>(true));
    log.Clear();
  }
  // Both lookups use at(), so a missing event or parameter throws and fails the test instead of
  // reading past the end.
  const AnalyticsParameter& Param(size_t event, size_t index) { return service->events.at(event).second.at(index); }
};

}  // namespace

TEST_F(FirebaseTest, QueueKeepsTheFirstHundredWarnsForTheRestAndSendsThemInOrderAsText) {
  // Events past the limit are refused, not swapped for older ones: 150 calls leave 100 queued and
  // give 50 warnings.
  for (int i = 0; i < 150; ++i) firebase->LogEvent("e" + std::to_string(i), {{"n", i}}, true);
  EXPECT_EQ(firebase->QueuedEvents().size(), 100u);
  EXPECT_EQ(log.Count("FirebaseManager:LogEvent: QueuedEvents has reached the limit of 100"), 50);
  EXPECT_TRUE(log.Contains("FirebaseManager:LogEvent: Event is queued: e0 {\"n\": 0}"));
  EXPECT_TRUE(service->events.empty());

  firebase->Initialize(nullptr);
  EXPECT_TRUE(log.Contains("FirebaseManager: Initializing"));
  service->Answer(DependencyStatus::Available);
  EXPECT_FALSE(firebase->IsInitialized.has_value());  // only the main thread changes it
  world->StepFrames(1);
  EXPECT_EQ(firebase->IsInitialized, std::optional<bool>(true));
  EXPECT_TRUE(service->fatal);
  EXPECT_TRUE(log.Contains("FirebaseManager: Initialization succeeded"));
  ASSERT_EQ(service->events.size(), 100u);
  // Comparing every position shows that the queue is sent oldest first and without gaps.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(service->events[i].first, "e" + std::to_string(i));
  // The queue keeps only names and values: the number arrives as text.
  EXPECT_EQ(Param(7, 0).value, (std::variant<int64_t, double, std::string>(std::string("7"))));
  EXPECT_TRUE(firebase->QueuedEvents().empty());
}

TEST_F(FirebaseTest, NothingOvertakesTheQueueNotEvenEventsLoggedByTheInitializedCallbacks) {
  firebase->LogEvent("queued_1", {}, false);
  firebase->LogEvent("queued_2", {}, false);
  std::optional<bool> seen;
  firebase->Initialize([&] {
    // The state already reads true inside the callback, so an event logged here could be sent
    // directly. It still arrives last, which means the queue must be emptied before the callbacks
    // run.
    seen = firebase->IsInitialized;
    firebase->LogEvent("from_callback", {}, false);
  });
  service->Answer(DependencyStatus::Available);
  world->StepFrames(1);
  EXPECT_EQ(seen, std::optional<bool>(true));
  EXPECT_EQ(service->Names(), (std::vector<std::string>{"queued_1", "queued_2", "from_callback"}));
}

// The limit that triggers a cut and the length that remains differ: 65 characters pass unchanged,
// but 66 become 64. Spaces are trimmed before the length is cut.
TEST_F(FirebaseTest, ParameterTextLongerThanSixtyFiveCharactersIsTrimmedAndCut) {
  Ready();
  const std::string a64(64, 'a'), a65(65, 'a'), a66(66, 'a'), a70(70, 'a');
  // The replacement puts four bytes in place of one x, giving 73 bytes but 71 characters. Cutting
  // to 64 characters keeps 62 x and both accents, which is 66 bytes; a cut at 64 bytes would lose
  // the second accent.
  const std::string accents = std::string(70, 'x').replace(62, 1, "\xC3\xA9\xC3\xA9");  // two 2-byte characters
  const std::pair<std::string, std::string> cases[] = {
      {a64, a64},
      {a65, a65},
      {a66, a66.substr(0, 64)},
      {a70, a70.substr(0, 64)},
      {"  " + std::string(62, 'b') + "  ", std::string(62, 'b')},  // 66 long, 62 once trimmed: whole
      {"   " + a70, a70.substr(0, 64)},
      {accents, accents.substr(0, 62) + "\xC3\xA9\xC3\xA9"},  // 64 characters, no character split
  };
  for (auto& [in, out] : cases) {
    // Param(0, 0) reads the first event, so the one from the previous case has to go.
    service->events.clear();
    firebase->LogEvent("p", {{"v", in}}, true);
    ASSERT_EQ(service->events.size(), 1u);
    EXPECT_EQ(std::get<std::string>(Param(0, 0).value), out) << in.size();
  }
}

TEST_F(FirebaseTest, NumbersStayNumbersOnlyWhenAsked) {
  Ready();
  // Seven parameters go in and six come out: the null one is not sent, though the log line still
  // shows it as an empty text. Shifting 1 by 40 gives 1099511627776, which does not fit in 32
  // bits, so a narrowing conversion would show. The bool is sent as the text "True" in both forms.
  Params params{{"i", 3}, {"l", int64_t{1} << 40}, {"f", 0.5f}, {"d", 2.25}, {"b", true}, {"s", "win"}, {"null", nullptr}};
  firebase->LogEvent("typed", params, true);
  firebase->LogEvent("text", params, false);
  using V = std::variant<int64_t, double, std::string>;
  const std::vector<AnalyticsParameter> typed{{"i", V(int64_t{3})},   {"l", V(int64_t{1} << 40)},
                                              {"f", V(0.5)},          {"d", V(2.25)},
                                              {"b", V(std::string("True"))}, {"s", V(std::string("win"))}};
  const std::vector<AnalyticsParameter> text{{"i", V(std::string("3"))},   {"l", V(std::string("1099511627776"))},
                                             {"f", V(std::string("0.5"))}, {"d", V(std::string("2.25"))},
                                             {"b", V(std::string("True"))}, {"s", V(std::string("win"))}};
  EXPECT_EQ(service->events.at(0).second, typed);
  EXPECT_EQ(service->events.at(1).second, text);
  EXPECT_TRUE(log.Contains(R"(FirebaseManager:LogEvent: typed {"i": 3, "l": 1099511627776, "f": 0.5, "d": 2.25, "b": "True", "s": "win", "null": ""})"));
}

TEST_F(FirebaseTest, AdRevenueIsAnImpressionEventWithItsParametersInOrder) {
  Ready();
  // The amount stays a number here without any flag, while the five other parameters are text.
  firebase->LogAdRevenue(0.0125, "USD", AdNetwork::AppLovin, "network_x", "unit_1", "BANNER");
  ASSERT_EQ(service->events.size(), 1u);
  EXPECT_EQ(service->events[0].first, "ad_impression");
  using V = std::variant<int64_t, double, std::string>;
  const std::vector<AnalyticsParameter> expected{
      {"ad_platform", V(std::string("AppLovin"))}, {"ad_source", V(std::string("network_x"))},
      {"ad_unit_name", V(std::string("unit_1"))},  {"ad_format", V(std::string("BANNER"))},
      {"currency", V(std::string("USD"))},         {"value", V(0.0125)}};
  EXPECT_EQ(service->events[0].second, expected);
}

TEST_F(FirebaseTest, UserPropertiesBeforeTheServiceIsReadyAreDroppedWithAnError) {
  // Properties are not queued as events are. This one is lost, and after Ready() only the value
  // "2" reaches the service.
  firebase->SetUserProperty("session_count", "1");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "FirebaseManager:SetProperty: {session_count:1} was failed:  Firebase is not Initialized"));
  Ready();
  firebase->SetUserProperty("session_count", "2");
  EXPECT_EQ(service->properties, (std::vector<std::pair<std::string, std::string>>{{"session_count", "2"}}));
}

TEST_F(FirebaseTest, UnresolvedDependenciesLeaveEventsQueued) {
  firebase->LogEvent("a", {}, false);
  bool reported = false;
  // The callback runs on failure too, so it means that the attempt has ended, not that it worked.
  // A caller has to read IsInitialized to tell the two apart.
  firebase->Initialize([&] { reported = true; });
  service->Answer(DependencyStatus::Unavailable);
  world->StepFrames(1);
  EXPECT_TRUE(reported);
  EXPECT_EQ(firebase->IsInitialized, std::optional<bool>(false));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "FirebaseManager: Could not resolve all Firebase dependencies: Unavailable"));
  EXPECT_TRUE(log.Contains("FirebaseManager: Initialization failed"));
  EXPECT_TRUE(service->events.empty());
  ASSERT_EQ(firebase->QueuedEvents().size(), 1u);
  EXPECT_EQ(firebase->QueuedEvents()[0].EventName, "a");
}

TEST_F(FirebaseTest, AnAnswerAfterTheManagerIsGoneIsSkipped) {
  firebase->LogEvent("queued", {}, false);
  bool reported = false;
  firebase->Initialize([&] { reported = true; });
  // The object is gone before the answer comes, so the late callback must not touch the manager.
  // The firebase pointer is no longer valid from here on, and the checks use only the service and
  // the local flag.
  scene().Destroy(*object);
  world->StepFrames(1);
  service->Answer(DependencyStatus::Available);
  world->StepFrames(1);  // nothing to run it on
  EXPECT_FALSE(reported);
  EXPECT_TRUE(service->events.empty());  // the gone manager's queue is not sent
}

TEST_F(FirebaseTest, InitializingAgainWarnsAndReportsAgain) {
  Ready();
  int reports = 0;
  // Neither an answer nor a frame follows this call, so the callback must run inside Initialize
  // itself. A caller that comes late is still told, without a second dependency check having to
  // finish.
  firebase->Initialize([&] { ++reports; });
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "FirebaseManager: Firebase was previously initialized"));
  EXPECT_EQ(reports, 1);
}
