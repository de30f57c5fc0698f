/*
 * Checks how settings are read from JSON: a missing field keeps its default, a value of the wrong
 * type or range is logged and refused, and good fields beside it are still taken. FromJson gets
 * the JSON and a source name for its log lines, so tests that expect a complaint open a LogCapture
 * before the call and then compare both the fields and the log. The last two tests go further
 * along: one puts settings into a DataSdkManager to see the session timeout as callers get it, the
 * other applies the range rule to an ad unit's retry cap.
 */
#include "sdk/core/sdk_settings.h"
#include "sdk/ads/ad_types.h"

#include "sdk/core/data_sdk_manager.h"
#include "test_support/sdk_fixture.h"

using namespace Tavrix;
using nlohmann::json;

TEST(SdkSettings, AbsentFieldsKeepTheirDefaults) {
  // An empty object gives the reader nothing to take, so this list pins the defaults that refused
  // values fall back to in the tests below, such as 500 for OVERLAY_CANVAS_ORDER.
  auto s = SdkSettings::FromJson(json::object(), "test");
  EXPECT_TRUE(s.SDK_AUTO_INIT);
  EXPECT_TRUE(s.SDK_AUTO_UMP);
  EXPECT_FALSE(s.NETWORK_CHECK_ENABLE);
  EXPECT_EQ(s.NETWORK_CHECK_INTERVAL_REMOTE, 60);
  EXPECT_EQ(s.SESSION_TIME_OUT, 0);
  EXPECT_EQ(s.BANNER_NETWORK, AdNetwork::None);
  EXPECT_EQ(s.OVERLAY_CANVAS_ORDER, 500);
  EXPECT_EQ(s.BANNER_COVER_CANVAS_ORDER, 499);
  EXPECT_EQ(s.BANNER_COLL_TIME_SHOW, 30);
  EXPECT_EQ(s.BANNER_COLL_AD_IC_COLOR, (Color{0.2301886f, 0.2301886f, 0.2301886f, 1}));
  EXPECT_TRUE(s.APPLOVIN_AD_UNIT.empty());
  EXPECT_TRUE(s.APPSFLYER_DEV_KEY.empty());
}

TEST(SdkSettings, WrongTypesAreLoggedWithFileAndFieldAndKeepTheDefault) {
  engine::LogCapture log;
  // Good and bad fields are mixed in one object to show that a refused field does not stop the
  // reading of the others: SESSION_TIME_OUT still becomes 90.
  auto s = SdkSettings::FromJson(json::parse(R"({
      "SDK_AUTO_INIT": "yes", "OVERLAY_CANVAS_ORDER": 1.5, "BANNER_NETWORK": "Unknown",
      "BANNER_COVER_COLOR": [1, 0], "UMP_TEST_DEVICES": ["a", 3],
      "INTERS_NETWORK": "AppLovin", "REWARD_NETWORK": 2, "SESSION_TIME_OUT": 90,
      "APPLOVIN_AD_UNIT": [{"name": "banner"}], "SDK_AUTO_INTI": false })"),
                                 "sdk/settings");
  EXPECT_TRUE(s.SDK_AUTO_INIT);
  EXPECT_EQ(s.OVERLAY_CANVAS_ORDER, 500);
  EXPECT_EQ(s.BANNER_NETWORK, AdNetwork::None);
  EXPECT_EQ(s.BANNER_COVER_COLOR, (Color{0, 0, 0, 1}));
  // One element of the wrong type refuses the whole list; the valid "a" is not kept.
  EXPECT_TRUE(s.UMP_TEST_DEVICES.empty());
  EXPECT_EQ(s.INTERS_NETWORK, AdNetwork::AppLovin);
  // A network can be given by name or by number: "AppLovin" is matched as text, 2 gives
  // IronSource, and a name that matches nothing leaves None.
  EXPECT_EQ(s.REWARD_NETWORK, AdNetwork::IronSource);
  EXPECT_EQ(s.SESSION_TIME_OUT, 90);
  ASSERT_EQ(s.APPLOVIN_AD_UNIT.size(), 1u);
  EXPECT_EQ(log.Count("SdkSettings: sdk/settings: \"SDK_AUTO_INIT\" should be"), 1);
  EXPECT_EQ(log.Count("SdkSettings: sdk/settings: \"OVERLAY_CANVAS_ORDER\" should be"), 1);
  EXPECT_TRUE(log.Contains("\"BANNER_NETWORK\" should be"));
  EXPECT_TRUE(log.Contains("\"BANNER_COVER_COLOR\" should be"));
  EXPECT_TRUE(log.Contains("\"UMP_TEST_DEVICES\" should be"));
  // A misspelt key is reported as unknown and is not matched to the setting it resembles.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "unknown setting \"SDK_AUTO_INTI\""));
}

TEST(SdkSettings, AValueOfTheWrongTypeIsNamedByItsKindNeverQuoted) {
  engine::LogCapture log;
  // A log line that quoted a refused value could carry a key out with the log. Each planted value
  // is distinctive, so searching the captured text for it is enough to prove that only its kind
  // was written.
  auto s = SdkSettings::FromJson(json::parse(R"({"APPSFLYER_DEV_KEY": 987654321, "APPSFLYER_APP_ID": ["id123456789"],
      "SESSION_TIME_OUT": "key-5f3a9c"})"), "test");
  EXPECT_TRUE(s.APPSFLYER_DEV_KEY.empty());
  EXPECT_TRUE(log.Contains("\"APPSFLYER_DEV_KEY\" should be a text but is a JSON number"));
  EXPECT_TRUE(log.Contains("\"SESSION_TIME_OUT\" should be a whole number but is a JSON string"));
  EXPECT_FALSE(log.Contains("key-5f3a9c"));
  EXPECT_FALSE(log.Contains("987654321"));
  EXPECT_FALSE(log.Contains("id123456789"));
}

// Times that would make the SDK run without bound (0: an ad break that never ends, a banner that
// pops every frame; a fetch that times out at once or never) keep their defaults, each logged
// with its range; values at the bounds are taken.
TEST(SdkSettings, NumbersOutOfTheirRangeAreLoggedAndKeepTheDefault) {
  // One setting per row: `expected` is the field after reading, `logged` tells whether the range
  // message must appear.
  struct Case {
    const char* key;
    json value;
    float expected;
    bool logged;
  };
  const Case cases[] = {
      {"ADBREAK_TIME_SHOW", 0, 0, true},  // the default 0 of the code stands (the shipped file sets 90)
      {"ADBREAK_TIME_SHOW", 1, 1, false},
      {"BANNER_COLL_TIME_SHOW", 0, 30, true},
      {"BANNER_COLL_TIME_HIDE", 0, 5, true},
      {"LOCAL_REMOTE_CONFIG_TIMEOUT", 1e30, 10, true},
      {"LOCAL_REMOTE_CONFIG_TIMEOUT", -1, 10, true},
      {"LOCAL_REMOTE_CONFIG_TIMEOUT", 0, 10, true},
      {"LOCAL_REMOTE_CONFIG_TIMEOUT", 600, 600, false},
      {"NETWORK_CHECK_INTERVAL_LOCAL", 0, 1, true},
      {"LOCAL_CONSENT_DELAY", -5, -5, false},  // negative: the consent service never answers
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
    engine::LogCapture log;
    auto s = SdkSettings::FromJson(json{{c.key, c.value}}, "test");
    // Picks the field by its key, since the rows hold keys as text. A key not listed here falls
    // through to LOCAL_CONSENT_DELAY, so a row for another setting needs its own branch or it
    // compares the wrong field.
    auto pick = [&]() -> float {
      std::string k = c.key;
      if (k == "ADBREAK_TIME_SHOW") return s.ADBREAK_TIME_SHOW;
      if (k == "BANNER_COLL_TIME_SHOW") return s.BANNER_COLL_TIME_SHOW;
      if (k == "BANNER_COLL_TIME_HIDE") return s.BANNER_COLL_TIME_HIDE;
      if (k == "LOCAL_REMOTE_CONFIG_TIMEOUT") return s.LOCAL_REMOTE_CONFIG_TIMEOUT;
      if (k == "NETWORK_CHECK_INTERVAL_LOCAL") return s.NETWORK_CHECK_INTERVAL_LOCAL;
      return s.LOCAL_CONSENT_DELAY;
    };
    EXPECT_FLOAT_EQ(pick(), c.expected);
    // The log has to be checked as well as the value: for ADBREAK_TIME_SHOW = 0 the refused value
    // equals the default, and only the message tells refusal from acceptance.
    EXPECT_EQ(log.Contains(std::string("\"") + c.key + "\" must be from"), c.logged);
  }
}

TEST(SdkSettings, NotAnObjectGivesTheDefaults) {
  engine::LogCapture log;
  // The text is valid JSON, so the parse succeeds and it is FromJson that must refuse the array.
  auto s = SdkSettings::FromJson(json::parse("[1, 2]"), "broken.json");
  EXPECT_TRUE(s.SDK_AUTO_INIT);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "broken.json is not a JSON object"));
}

TEST(SdkSettings, TheShippedFileReadsWithoutComplaint) {
  engine::LogCapture log;
  auto s = SdkSettings::LoadFromResources();
  // An unknown key is logged as a warning, so a misspelling in the shipped file fails here and its
  // message is printed.
  for (auto& r : log.Records()) EXPECT_LT(r.level, engine::LogLevel::Warning) << r.text;
  EXPECT_EQ(s.LOCAL_EVENT_LOG_FILE, "analytics.jsonl");
  EXPECT_EQ(s.LOCAL_REMOTE_CONFIG_SOURCE, "remote_config.json");
}

TEST_F(SdkFixture, SessionTimeOutBelowTenReadsAsHalfAnHour) {
  // The step lies between 9 and 10 seconds: 9 reads as 1800, while 10 is taken as it is.
  const std::pair<int, int> cases[] = {{0, 1800}, {9, 1800}, {-5, 1800}, {10, 10}, {600, 600}};
  for (auto [stored, read] : cases) {
    Tavrix::SdkSettings s;
    s.SESSION_TIME_OUT = stored;
    auto data = std::make_unique<DataSdkManager>();
    data->sdkSettings = s;
    auto& object = scene().CreateObject("sdk");
    object.AddComponent(std::move(data));
    EXPECT_EQ(DataSdkManager::Analytics::SessionTimeOut(), read) << stored;
    // This row's component has to be gone before the next row adds its own, because
    // SessionTimeOut() is static and takes no instance to read from.
    scene().Destroy(object);
    scene().FlushDestroyed();
  }
}

// A unit's retry cap is a power of two in seconds: a negative one retried every frame, one past 32
// bits wrapped to 0. Out of range it keeps the default, logged; in range it is taken.
TEST(AdUnitConfig, RetryCapsOutOfRangeKeepTheDefault) {
  // 20 and 21 lie on either side of the upper bound. 4294967296 is 2^32, which would become 0 if
  // it were cut to 32 bits before the range check.
  const std::pair<json, int> cases[] = {{-1000, 0}, {4294967296LL, 0}, {21, 0}, {20, 20}, {3, 3}, {0, 0}};
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value.dump());
    engine::LogCapture log;
    auto c = AdUnitConfig::FromJson(json{{"Name", "inter"}, {"MaxRetryAttempts", value}}, "test");
    EXPECT_EQ(c.MaxRetryAttempts, expected);
    // A message is expected exactly where the value was changed: 21 became 0, so it is logged; 20
    // stayed 20, so it is not. This works because no refused row equals the default 0.
    EXPECT_EQ(log.Contains("\"MaxRetryAttempts\" must be from 0 to 20"), value != json(expected));
  }
}
