// The analytics facade through the SDK object and the local back-ends, read back from the event log.
#include "sdk/analytics/analytics_manager.h"

#include "sdk/analytics/event_utils.h"
#include "sdk/analytics/remote_config_manager.h"
#include "sdk/core/data_sdk_manager.h"
#include "test_support/sdk_fixture.h"

#include <regex>

using namespace Tavrix;

namespace {

struct AnalyticsTest : SdkFixture {
  engine::LogCapture log;
  // Turns off SDK_AUTO_UMP and steps frames until the manager exists, IsInitialized is true and
  // the AppsFlyer side has reported a start result. That last check is has_value(), so a start
  // that ended in failure also ends the wait.
  void StartReady(SdkSettings s = QuickSettings()) {
    s.SDK_AUTO_UMP = false;
    CreateLocal(s);
    ASSERT_TRUE(StepUntil([] {
      auto* a = AnalyticsManager::Instance();
      return a && AnalyticsManager::IsInitialized.value_or(false) && a->appsflyerManager->IsStarted.has_value();
    }));
  }
  // Returns the matching log lines in log order, so at(0) is the earliest. A line without a name
  // is read as having an empty one instead of throwing; at() on the result throws when nothing
  // matched, which fails the test at that point.
  std::vector<nlohmann::ordered_json> Records(const std::string& service, const std::string& name) {
    std::vector<nlohmann::ordered_json> out;
    for (auto& l : EventLog())
      if (l["service"] == service && l.value("name", "") == name) out.push_back(l);
    return out;
  }
};

}  // namespace

TEST_F(AnalyticsTest, LogEventRoutingTable) {
  StartReady();
  // A flag given for one back-end overrides `all` for that back-end, and an empty flag falls back
  // to `all`. For example {true, false, {}} sends nothing to Firebase because its own flag is
  // false, while AppsFlyer has no flag and takes `all`, so it gets the event.
  struct Case {
    bool all;
    std::optional<bool> firebase, appsflyer;
    bool toFirebase, toAppsflyer;
  };
  const Case cases[] = {
      {false, {}, {}, false, false},      {true, {}, {}, true, true},         {true, false, {}, false, true},
      {true, {}, false, true, false},     {true, true, true, true, true},     {true, false, false, false, false},
      {false, true, {}, true, false},     {false, {}, true, false, true},     {false, true, true, true, true},
      {false, false, true, false, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto& c = cases[i];
    // A name of its own for each row keeps records of earlier rows out of the counts.
    std::string name = "route_" + std::to_string(i);
    AnalyticsManager::LogEvent(name, {{"k", "v"}}, c.all, c.firebase, c.appsflyer);
    EXPECT_EQ(Records("analytics", name).size(), c.toFirebase ? 1u : 0u) << name;
    EXPECT_EQ(Records("attribution", name).size(), c.toAppsflyer ? 1u : 0u) << name;
  }
  // The one-parameter form and the analytics-only forms.
  AnalyticsManager::LogEvent("single", "level", 3, true);
  AnalyticsManager::LogFirebaseEvent("fb_only", "level", 4, true);
  AnalyticsManager::LogAdEvent("ad_only", {{"placement", "home"}});
  // LogEvent passes its parameters on as text, so the number 3 reaches both back-ends as "3"; the
  // LogFirebaseEvent call keeps 4 a number.
  EXPECT_EQ(Records("analytics", "single").at(0)["params"], nlohmann::ordered_json::parse(R"({"level":"3"})"));
  EXPECT_EQ(Records("attribution", "single").at(0)["params"], nlohmann::ordered_json::parse(R"({"level":"3"})"));
  EXPECT_EQ(Records("analytics", "fb_only").at(0)["params"]["level"], 4);
  EXPECT_TRUE(Records("attribution", "fb_only").empty());
  EXPECT_EQ(Records("analytics", "ad_only").size(), 1u);
  EXPECT_TRUE(Records("attribution", "ad_only").empty());
}

TEST_F(AnalyticsTest, EventLogKeepsParameterOrderAndTypes) {
  StartReady();
  // The key "a" comes last on purpose of the check: a container that sorts its keys would move it
  // to the front, and the comparison of the dumped text would fail.
  AnalyticsManager::LogFirebaseEvent("level_end", {{"result", "win"}, {"level", 3}, {"time", 12.5}, {"a", 1}}, true);
  auto r = Records("analytics", "level_end").at(0);
  EXPECT_EQ(r["params"].dump(), R"({"result":"win","level":3,"time":12.5,"a":1})");
  EXPECT_TRUE(r["t"].is_number());
}

TEST_F(AnalyticsTest, SessionStartAndUserPropertiesOnFirstAndSecondRun) {
  StartReady();
  EXPECT_EQ(DataSdkManager::UserData::SessionCount(), 1);
  auto start = Records("analytics", "app_sesion_start");
  ASSERT_EQ(start.size(), 1u);
  // Logged before the service was ready, so it went through the queue: numbers arrive as text.
  EXPECT_EQ(start[0]["params"].dump(), R"({"status":"network_on","count":"1"})");
  auto props = Names("analytics", "user_property");
  // The two first_open properties belong to the first run; after the relaunch below, session_count
  // is the one property written.
  EXPECT_EQ(props, (std::vector<std::string>{"first_open_date", "first_open_version", "session_count"}));
  auto date = Records("analytics", "first_open_date").at(0)["value"].get<std::string>();
  EXPECT_TRUE(std::regex_match(date, std::regex("20[0-9]{6}"))) << date;
  EXPECT_EQ(Records("analytics", "first_open_version").at(0)["value"], "1.2.3");
  EXPECT_TRUE(log.Contains("AnalyticsManager: Initialized - True True"));

  Relaunch();
  // The records of the first run have to go, or at(0) below would still find them. The preferences
  // stay, which is why the session count goes on to 2.
  std::filesystem::remove(dir / "analytics.jsonl");
  // Set before the start, because the session event takes its network status while the SDK is
  // starting.
  device->reachable = false;
  StartReady();
  EXPECT_EQ(Names("analytics", "user_property"), (std::vector<std::string>{"session_count"}));
  EXPECT_EQ(Records("analytics", "session_count").at(0)["value"], "2");
  EXPECT_EQ(Records("analytics", "app_sesion_start").at(0)["params"].dump(), R"({"status":"network_off","count":"2"})");
}

TEST_F(AnalyticsTest, ComingBackAfterTheSessionTimeOutStartsANewSession) {
  StartReady();
  // In the background no frames run, but real time goes on.
  double away = 0;
  // The present time is read before the source is replaced, so with away at 0 the clock carries on
  // from where it was instead of jumping.
  const double base = world->GetClock().RealtimeSinceStartup();
  world->GetClock().SetRealTimeSource([&] { return base + away; });
  scene().BroadcastApplicationPause(true);
  away = 10 * 60;  // ten minutes: the same session
  scene().BroadcastApplicationPause(false);
  EXPECT_EQ(DataSdkManager::UserData::SessionCount(), 1);
  scene().BroadcastApplicationPause(true);
  // The source now stands 41 minutes past base, 31 of them since the second pause. Together with
  // the ten-minute step this places the time-out above 10 and at no more than 31 minutes.
  away += 31 * 60;
  scene().BroadcastApplicationPause(false);
  EXPECT_EQ(DataSdkManager::UserData::SessionCount(), 2);
  auto starts = Records("analytics", "app_sesion_start");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1]["params"]["count"], "2");
}

TEST_F(AnalyticsTest, LowMemoryEventAndAssetRelease) {
  StartReady();
  const double base = world->GetClock().RealtimeSinceStartup();
  // The clock is pinned 42 seconds past its present value, and the event reports the duration as
  // the whole-number text "42".
  world->GetClock().SetRealTimeSource([&] { return base + 42.0; });
  Device::NotifyLowMemory();
  auto low = Records("analytics", "app_low_memory");
  ASSERT_EQ(low.size(), 1u);
  EXPECT_EQ(low[0]["params"].dump(), R"({"status":"app_pause_False","duration":"42"})");
  EXPECT_EQ(device->unloads, 0);
  // The unload depends on this remote value, so it must be in the cache before the second notice;
  // the first notice came without it and released nothing.
  prefs().SetString("kv_rc_app_unload_unused_assets_on_low_memory", "true");
  RemoteConfigManager::IsInitialized = false;  // answer from the cache
  scene().BroadcastApplicationPause(true);
  // The app is in front again when the second notice comes, yet the status reads app_pause_True: a
  // pause that is already over still counts.
  scene().BroadcastApplicationPause(false);
  Device::NotifyLowMemory();
  EXPECT_EQ(Records("analytics", "app_low_memory").at(1)["params"]["status"], "app_pause_True");
  EXPECT_EQ(device->unloads, 1);
}

TEST_F(AnalyticsTest, AdRevenueReachesBothBackEnds) {
  StartReady();
  AnalyticsManager::LogAdRevenue(0.0125, "USD", AdNetwork::AppLovin, "network_x", "unit_1", "BANNER", "home", "VN",
                                 true, true);
  auto impression = Records("analytics", "ad_impression").at(0);
  // Country and placement are missing from the impression; they appear in the attribution record
  // below. The network is text here and the number 3 there.
  EXPECT_EQ(impression["params"].dump(),
            R"({"ad_platform":"AppLovin","ad_source":"network_x","ad_unit_name":"unit_1","ad_format":"BANNER","currency":"USD","value":0.0125})");
  nlohmann::ordered_json revenue;
  // Picked by record type instead of by name, so the name itself can be checked afterwards. If
  // several lines matched, the last would be kept.
  for (auto& l : EventLog())
    if (l["record"] == "ad_revenue") revenue = l;
  EXPECT_EQ(revenue["name"], "ad_revenue");  // every line can be keyed by its name
  EXPECT_EQ(revenue["monetization_network"], "network_x");
  EXPECT_EQ(revenue["mediation_network"], 3);
  EXPECT_EQ(revenue["currency"], "USD");
  EXPECT_EQ(revenue["revenue"], 0.0125);
  EXPECT_EQ(revenue["params"].dump(), R"({"ad_unit":"unit_1","ad_type":"BANNER","country":"VN","placement":"home"})");
}

TEST_F(AnalyticsTest, WithoutTheSdkObjectEventsAreDroppedWithOneWarning) {
  AnalyticsManager::LogEvent("lost", {}, true);
  AnalyticsManager::LogFirebaseEvent("lost_too");
  AnalyticsManager::SetFirebaseProperty("p", "v");
  // Zero is accepted too, so the test does not depend on whether this process has already given
  // the warning.
  EXPECT_LE(log.Count("AnalyticsManager: no SDK object"), 1);
  EXPECT_TRUE(EventLog().empty());
}

TEST(EventUtils, TextFormOfAnEvent) {
  // Parameters are put in braces after the name, while an event without parameters is the bare
  // name with no trailing space.
  EXPECT_EQ(EventUtils::ConvertEventToString("level_end", {{"level", 3}, {"result", "win"}}),
            R"(level_end {"level": 3, "result": "win"})");
  EXPECT_EQ(EventUtils::ConvertEventToString("bare", {}), "bare");
  // This form has no braces of its own. Numbers are written unquoted and booleans as quoted
  // "True"/"False" style text; 0.5 and 1.25 are exact in binary, so no rounding digits show up.
  EXPECT_EQ(EventUtils::ConvertDicParamsToString({{"d", 0.5}, {"f", 1.25f}, {"l", int64_t{-9}}, {"n", nullptr}, {"b", false}}),
            R"("d": 0.5, "f": 1.25, "l": -9, "n": "", "b": "False")");
}
