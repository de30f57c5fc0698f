/*
 * Checks how a remote value is looked up and how a fetch fills in the values. The lookup tests
 * skip the fetch: they write cached text into the preferences, hand the manager a scripted service
 * and set the static IsInitialized themselves. The fetch tests start the SDK with a file or a
 * local HTTP server as the source, step frames until IsInitialized has a value, then read the
 * getters, the kv_rc_ preferences and the captured log. IsInitialized has three states: empty
 * while no result is in, true after a successful fetch and false after a failed one.
 */
#include "sdk/analytics/remote_config_manager.h"

#include "sdk/analytics/firebase_manager.h"
#include "sdk/core/data_sdk_manager.h"
#include "test_support/local_http_server.h"
#include "test_support/sdk_fixture.h"

#include <chrono>
#include <thread>

using namespace Tavrix;

namespace {

// A service holding fixed values, for the lookup rules alone.
class ScriptedRemoteConfig : public IRemoteConfigService {
 public:
  std::map<std::string, std::string> values;
  // The callbacks of this service run before the call returns, so it needs neither frames nor
  // threads to complete.
  void SetDefaultsAsync(std::map<std::string, RemoteValue>, std::function<void()> done) override { done(); }
  void FetchAsync(double, std::function<void(RemoteTaskStatus)> done) override { done(RemoteTaskStatus::RanToCompletion); }
  std::optional<RemoteFetchInfo> Info() const override { return RemoteFetchInfo{LastFetchStatus::Success, ""}; }
  void ActivateAsync(std::function<void(bool)> done) override { done(true); }
  // A key that was not published gives nullopt, which lets the manager tell it apart from a
  // published value.
  std::optional<std::string> GetValue(const std::string& key) const override {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  std::vector<std::pair<std::string, std::string>> ActiveFetchedValues() const override {
    return {values.begin(), values.end()};
  }
};

struct RemoteLookup : SdkFixture {
  std::shared_ptr<ScriptedRemoteConfig> service = std::make_shared<ScriptedRemoteConfig>();
  // The base SetUp runs first because the scene comes from it. The defaults are filled in before
  // AddComponent, where rc gives up ownership of the manager.
  void SetUp() override {
    SdkFixture::SetUp();
    auto rc = std::make_unique<RemoteConfigManager>();
    rc->defaultValues.remoteDefaults = {
        {"asset_long", RemoteParamType::Long, "3"},       {"asset_bad_long", RemoteParamType::Long, "3.0"},
        {"asset_bool", RemoteParamType::Boolean, "False"}, {"asset_double", RemoteParamType::Double, "2.5"},
        {"asset_string", RemoteParamType::String, "hello"}, {"asset_bad_bool", RemoteParamType::Boolean, "yes"},
        {"asset_double_as_long", RemoteParamType::Double, "7.9"},
    };
    scene().CreateObject("sdk").AddComponent(std::move(rc));
  }
  // Writes under the same kv_rc_ prefix that a real fetch uses, so the manager sees the text as
  // left over from an earlier run.
  void Cache(const std::string& key, const std::string& text) { prefs().SetString("kv_rc_" + key, text); }
  // Puts the manager in the state after a successful fetch. The service is in place before the
  // flag turns true, since true is what makes lookups ask it. The map is replaced as a whole, so
  // keys missing from the argument count as not published.
  void Fetched(std::map<std::string, std::string> values) {
    service->values = std::move(values);
    RemoteConfigManager::Instance()->remoteConfig = service;
    RemoteConfigManager::IsInitialized = true;
  }
};

}  // namespace

TEST_F(RemoteLookup, BooleanWithoutAssetEntryFollowsTheCacheElseTheCallersDefault) {
  EXPECT_TRUE(RemoteConfigManager::GetBoolean("x", true));
  EXPECT_FALSE(RemoteConfigManager::GetBoolean("x"));
  // The caller's default is true throughout, so "off" shows the cache overriding it, while "maybe"
  // cannot be read as a boolean and leaves the default standing.
  const std::pair<const char*, bool> cached[] = {{"off", false}, {"maybe", true}, {"", false}, {"YES", true}};
  for (auto [text, expected] : cached) {
    Cache("x", text);
    EXPECT_EQ(RemoteConfigManager::GetBoolean("x", true), expected) << '"' << text << '"';
  }
}

TEST_F(RemoteLookup, AnAssetEntryOfTheRightKindWinsOverTheCallersDefault) {
  EXPECT_EQ(RemoteConfigManager::GetLong("asset_long", 0), 3);
  EXPECT_EQ(RemoteConfigManager::GetLong("asset_bad_long", 5), 5);  // "3.0" is not a Long: left out
  EXPECT_FALSE(RemoteConfigManager::GetBoolean("asset_bool", true));
  EXPECT_TRUE(RemoteConfigManager::GetBoolean("asset_bad_bool", true));
  // A Double entry can answer a Long lookup, and the fraction is cut off, not rounded: "7.9" gives
  // 7. The other way round, the Long entry "3" gives 3.0 in the next check.
  EXPECT_EQ(RemoteConfigManager::GetLong("asset_double_as_long"), 7);
  EXPECT_DOUBLE_EQ(RemoteConfigManager::GetDouble("asset_long", 1), 3.0);
  EXPECT_DOUBLE_EQ(RemoteConfigManager::GetDouble("asset_double"), 2.5);
  EXPECT_EQ(RemoteConfigManager::GetLong("asset_string", 8), 8);  // a text entry is no number
  EXPECT_EQ(RemoteConfigManager::GetString("asset_string", "x"), "hello");
  // Text lookups accept entries of another kind and return them in text form, here the Long 3 as
  // "3".
  EXPECT_EQ(RemoteConfigManager::GetString("asset_long", "x"), "3");
  EXPECT_EQ(RemoteConfigManager::GetString("none", "dflt"), "dflt");
}

TEST_F(RemoteLookup, CachedTextBeatsTheDefaultsAndUnreadableTextFallsBackToTheEffectiveDefault) {
  engine::LogCapture log;
  Cache("asset_long", "9");
  EXPECT_EQ(RemoteConfigManager::GetLong("asset_long", 0), 9);
  Cache("asset_long", "abc");
  EXPECT_EQ(RemoteConfigManager::GetLong("asset_long", 0), 3);  // the effective default, not 0
  // The same unreadable text is looked up a second time to show that it is reported once, not per
  // lookup; the count of 1 below covers both calls.
  EXPECT_EQ(RemoteConfigManager::GetLong("asset_long", 0), 3);
  EXPECT_EQ(log.Count("RemoteConfig: \"asset_long\" has a value that is not a whole number; using 3"), 1);
  EXPECT_FALSE(log.Contains("abc"));
  Cache("none", "c");
  EXPECT_EQ(RemoteConfigManager::GetString("none", "dflt"), "c");
}

TEST_F(RemoteLookup, AfterAFetchTheServiceTextWinsAndEmptyTextFallsThroughForTypedGetters) {
  Cache("asset_long", "9");
  Cache("empty", "4");
  // The key asset_long now has three candidates: 11 from the service, 9 in the cache and 3 in the
  // asset. The service wins here, and once the flag is false at the end the cached 9 is returned
  // although the service still holds 11.
  Fetched({{"asset_long", "11"}, {"empty", ""}});
  EXPECT_EQ(RemoteConfigManager::GetLong("asset_long", 0), 11);
  EXPECT_EQ(RemoteConfigManager::GetLong("empty", 0), 4);
  EXPECT_EQ(RemoteConfigManager::GetString("empty", "dflt"), "");  // the service's value, even empty
  EXPECT_EQ(RemoteConfigManager::GetString("not_published", "dflt"), "");  // never the caller's default
  // Neither the service, the cache nor the asset knows this key, so a typed getter ends at the
  // caller's 6, unlike GetString above.
  EXPECT_EQ(RemoteConfigManager::GetLong("not_published", 6), 6);
  RemoteConfigManager::IsInitialized = false;  // a failed fetch: the service is not asked
  EXPECT_EQ(RemoteConfigManager::GetLong("asset_long", 0), 9);
}

TEST(RemoteDefaults, EntriesThatDoNotParseAreLeftOutAndLogged) {
  engine::LogCapture log;
  RemoteConfigDefaultSettings s;
  // Three of the six entries survive. " 12 " and " TRUE " are trimmed, and case does not matter
  // for booleans. In "1,5e2" the comma is skipped as a digit separator, leaving 15e2, which is
  // 1500. "3.0" is refused as a Long and "1" as a Boolean. The second "a" is dropped, so the first
  // value, 12, stays.
  s.remoteDefaults = {{"a", RemoteParamType::Long, " 12 "},   {"b", RemoteParamType::Long, "3.0"},
                      {"c", RemoteParamType::Double, "1,5e2"}, {"d", RemoteParamType::Boolean, " TRUE "},
                      {"e", RemoteParamType::Boolean, "1"},    {"a", RemoteParamType::Long, "99"}};
  auto d = RemoteConfigManager::BuildDefaults(s);
  EXPECT_EQ(d.size(), 3u);
  EXPECT_EQ(std::get<int64_t>(d.at("a")), 12);
  EXPECT_DOUBLE_EQ(std::get<double>(d.at("c")), 1500);
  EXPECT_TRUE(std::get<bool>(d.at("d")));
  EXPECT_TRUE(log.Contains("the default of \"b\" (\"3.0\") is not a Long"));
  EXPECT_TRUE(log.Contains("the default of \"e\" (\"1\") is not a Boolean"));
  EXPECT_TRUE(log.Contains("the default of \"a\" is given twice"));
}

TEST(RemoteDefaults, TheShippedAssetReadsCompletely) {
  engine::LogCapture log;
  auto s = RemoteConfigDefaultSettings::LoadFromResources();
  auto d = RemoteConfigManager::BuildDefaults(s);
  // Equal sizes mean that no shipped entry was left out, neither for unreadable text nor for a
  // repeated key.
  EXPECT_EQ(d.size(), s.remoteDefaults.size());
  EXPECT_TRUE(std::get<bool>(d.at("app_perspective_mode")));
  EXPECT_EQ(std::get<int64_t>(d.at("level_show_ratting")), 2);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
}

namespace {

// The whole fetch through the SDK object and the local back-ends.
struct RemoteFetch : SdkFixture {
  LocalHttpServer server;
  engine::LogCapture log;
  // The handler reads reply and status when a request comes in, on a thread of the server, so a
  // test that wants other values sets them before CreateLocal starts the fetch.
  std::string reply = R"({"ad_inters_step": 4, "app_perspective_mode": "false", "ad_break_time_show": 2.5,
                          "cf_other_games": [{"id": "a"}], "internet_checker_active": false})";
  int status = 200;

  void SetUp() override {
    SdkFixture::SetUp();
    server.server().Get("/rc", [this](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(reply, "application/json");
    });
    // Holds its answer back, so that the fetch runs into the 0.3 second limit set in With().
    server.server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      server.Hold();
      res.set_content("{}", "application/json");
    });
    server.Start();
  }
  // The handlers use members of this fixture, so the server is stopped while those still exist. A
  // test may already have stopped it, which makes Stop() a call that has to cope with being
  // repeated.
  void TearDown() override {
    server.Stop();
    SdkFixture::TearDown();
  }
  // The source may be a server address or a file name. The short time-out keeps the case with the
  // slow server brief.
  SdkSettings With(const std::string& source) {
    auto s = QuickSettings();
    s.SDK_AUTO_UMP = false;
    s.LOCAL_REMOTE_CONFIG_SOURCE = source;
    s.LOCAL_REMOTE_CONFIG_TIMEOUT = 0.3f;
    return s;
  }
  // An HTTP answer comes in real time, not game time: poll frames with a wall-clock bound.
  bool RunUntilFetched() {
    // The bound of ten seconds ends the wait if no result comes, and the short sleep gives the
    // server thread time to answer. The return value says that the fetch has ended, not that it
    // succeeded, so callers check the value of IsInitialized afterwards.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!RemoteConfigManager::IsInitialized.has_value() && std::chrono::steady_clock::now() < end) {
      world->StepFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return RemoteConfigManager::IsInitialized.has_value();
  }
};

}  // namespace

TEST_F(RemoteFetch, FromALocalServerActivatesCachesAndReportsOnTheMainThread) {
  std::optional<bool> seenInCallback;
  std::thread::id callbackThread;
  // Registered before CreateLocal so that the notification cannot be missed. The captured locals
  // are still alive when it runs, because it comes from the frames stepped in RunUntilFetched.
  RemoteConfigManager::OnInitialized.Add([&] {
    seenInCallback = RemoteConfigManager::IsInitialized;
    callbackThread = std::this_thread::get_id();
  });
  CreateLocal(With(server.Url("/rc?token=secret")));
  ASSERT_TRUE(RunUntilFetched());
  EXPECT_EQ(RemoteConfigManager::IsInitialized, std::optional<bool>(true));
  EXPECT_EQ(seenInCallback, std::optional<bool>(true));  // set before OnInitialized runs
  // This thread steps the frames, so equality shows that the HTTP result was handed over to the
  // main thread before it was reported.
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
  EXPECT_TRUE(log.Contains("RemoteConfig: Initializing"));
  EXPECT_TRUE(log.Contains("RemoteConfig: Initialization succeeded"));
  EXPECT_FALSE(log.Contains("token=secret"));

  EXPECT_EQ(RemoteConfigManager::GetLong("ad_inters_step"), 4);
  EXPECT_FALSE(RemoteConfigManager::GetBoolean("app_perspective_mode", true));
  EXPECT_DOUBLE_EQ(RemoteConfigManager::GetDouble("ad_break_time_show"), 2.5);
  // A value that is itself JSON is kept as compact text: the space after the colon in the reply is
  // gone.
  EXPECT_EQ(RemoteConfigManager::GetString("cf_other_games"), R"([{"id":"a"}])");
  EXPECT_FALSE(RemoteConfigManager::GetBoolean("internet_checker_active", true));
  EXPECT_EQ(prefs().GetString("kv_rc_ad_inters_step"), "4");
  EXPECT_EQ(prefs().GetString("kv_rc_app_perspective_mode"), "false");
  EXPECT_FALSE(prefs().HasKey("kv_rc_level_show_ratting"));  // defaults are not cached
}

// A reply far larger than the preferences should hold: the small values are cached as usual, a
// value past the bound serves this run and is left out of prefs.json, which stays readable.
TEST_F(RemoteFetch, AHugeValueServesThisRunAndIsNotCached) {
  // One byte past the limit, the smallest size that must be refused. The logged 65537 bytes put
  // the limit itself at 65536.
  std::string big(RemoteConfigManager::kMaxCachedValueBytes + 1, 'a');
  reply = nlohmann::json{{"ad_inters_step", 4}, {"cf_other_games", big}}.dump();
  CreateLocal(With(server.Url("/rc")));
  ASSERT_TRUE(RunUntilFetched());
  ASSERT_EQ(RemoteConfigManager::IsInitialized, std::optional<bool>(true));
  EXPECT_EQ(RemoteConfigManager::GetString("cf_other_games"), big);
  EXPECT_EQ(prefs().GetString("kv_rc_ad_inters_step"), "4");
  EXPECT_FALSE(prefs().HasKey("kv_rc_cf_other_games"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RemoteConfig: \"cf_other_games\" (65537 bytes) is not cached"));
}

// A source that is not an http(s) address is read as a file; a password in it never reaches the log.
TEST_F(RemoteFetch, AMistypedAddressWithAPasswordFailsWithTheCredentialsMasked) {
  CreateLocal(With("https:/user:s3cr3t@host/rc.json"));
  ASSERT_TRUE(RunUntilFetched());
  EXPECT_EQ(RemoteConfigManager::IsInitialized, std::optional<bool>(false));
  EXPECT_TRUE(log.Contains("there is no file"));
  EXPECT_FALSE(log.Contains("s3cr3t"));
}

TEST_F(RemoteFetch, AnOfflineSecondRunIsServedFromTheCache) {
  CreateLocal(With(server.Url("/rc")));
  ASSERT_TRUE(RunUntilFetched());
  ASSERT_EQ(RemoteConfigManager::IsInitialized, std::optional<bool>(true));
  // The address is taken while the server is still running; after Stop() nothing answers there,
  // which makes the second fetch fail.
  std::string unreachable = server.Url("/rc");
  server.Stop();

  // Relaunch has to empty IsInitialized, or RunUntilFetched would return at once with the true of
  // the first run. The preferences survive it, and the values checked at the end are those the
  // first reply left there.
  Relaunch();
  CreateLocal(With(unreachable));
  ASSERT_TRUE(RunUntilFetched());
  EXPECT_EQ(RemoteConfigManager::IsInitialized, std::optional<bool>(false));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RemoteConfig: Initialization failed. Reason: Fetch Failure"));
  EXPECT_EQ(RemoteConfigManager::GetLong("ad_inters_step"), 4);
  EXPECT_FALSE(RemoteConfigManager::GetBoolean("app_perspective_mode", true));
  EXPECT_DOUBLE_EQ(RemoteConfigManager::GetDouble("ad_break_time_show"), 2.5);
}

TEST_F(RemoteFetch, FailedFetchesKeepTheCachedAndDefaultValues) {
  struct Case {
    const char* name;
    std::string source;
    std::string fileText;  // written to remote_config.json when not empty
    int httpStatus;
    bool forceFailure;
    const char* line;
  };
  // The sources fail at different stages: reading, parsing, the shape of the JSON, the HTTP status
  // and the time limit. The last case has a valid file with the value 4 and fails because of the
  // setting alone, so reading 2 afterwards shows that the file's value was not taken over.
  const Case cases[] = {
      {"missing file", "remote_config.json", "", 200, false, "Reason: Fetch Failure"},
      {"bad JSON file", "remote_config.json", "{\"ad_inters_step\": 4,", 200, false, "Reason: Fetch Failure"},
      {"not an object", "remote_config.json", "[1, 2]", 200, false, "Reason: Fetch Failure"},
      {"server error", "/rc", "", 500, false, "Reason: Fetch Failure"},
      {"time-out", "/slow", "", 200, false, "Reason: FetchAsync incomplete: Status 'Faulted'"},
      {"forced", "remote_config.json", "{\"ad_inters_step\": 4}", 200, true, "Reason: Fetch Failure"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Files, cached value and log are reset for each case. A file left by the previous case would
    // spoil "missing file" style checks, and an old log line could satisfy the expectations below.
    std::filesystem::remove(dir / "remote_config.json");
    if (!c.fileText.empty()) WriteFile("remote_config.json", c.fileText);
    status = c.httpStatus;
    prefs().SetString("kv_rc_ad_inters_step", "2");
    log.Clear();
    // A leading slash marks a route on the test server; other sources are passed on as file names.
    auto s = With(c.source[0] == '/' ? server.Url(c.source) : c.source);
    s.LOCAL_REMOTE_CONFIG_FAIL = c.forceFailure;
    CreateLocal(s);
    ASSERT_TRUE(RunUntilFetched());
    EXPECT_EQ(RemoteConfigManager::IsInitialized, std::optional<bool>(false));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("RemoteConfig: Initialization failed. ") + c.line));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "LocalRemoteConfigService: fetch from"));
    EXPECT_EQ(RemoteConfigManager::GetLong("ad_inters_step"), 2);            // cached
    EXPECT_EQ(RemoteConfigManager::GetLong("level_show_ratting", 0), 2);     // asset default
    EXPECT_EQ(prefs().GetString("kv_rc_ad_inters_step"), "2");
    // Ends this run, so that the next case starts with a new SDK object and an empty
    // IsInitialized.
    Relaunch();
  }
}

TEST_F(RemoteFetch, ValuesOfTheWrongTypeAreLoggedAndLeaveTheCacheInForce) {
  // One unusable value does not fail the fetch: it still counts as successful and the other keys
  // are taken over, as the 5 for level_show_ratting shows, which replaces the asset's 2.
  WriteFile("remote_config.json",
            R"({"ad_inters_step": "abc", "app_perspective_mode": "maybe", "ad_break_active": null,
                "level_show_ratting": 5, "ad_splash_type": 1.0})");
  prefs().SetString("kv_rc_ad_inters_step", "2");
  CreateLocal(With("remote_config.json"));
  ASSERT_TRUE(RunUntilFetched());
  EXPECT_EQ(RemoteConfigManager::IsInitialized, std::optional<bool>(true));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"ad_inters_step\" has a value that is not a whole number"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"app_perspective_mode\" has a value that is not true or false"));
  EXPECT_FALSE(log.Contains("maybe"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"ad_break_active\" is null"));
  // "abc" neither answers the lookup nor overwrites the cached text, so the 2 from before is still
  // in force. For app_perspective_mode nothing was cached, and the asset's true beats the caller's
  // false.
  EXPECT_EQ(RemoteConfigManager::GetLong("ad_inters_step"), 2);
  EXPECT_EQ(prefs().GetString("kv_rc_ad_inters_step"), "2");
  EXPECT_TRUE(RemoteConfigManager::GetBoolean("app_perspective_mode", false));  // asset default
  EXPECT_EQ(RemoteConfigManager::GetLong("level_show_ratting"), 5);
  EXPECT_EQ(RemoteConfigManager::GetLong("ad_splash_type"), 1);  // 1.0 is a whole number
}

TEST_F(RemoteFetch, WithoutTheAnalyticsServiceTheFetchFailsAtOnce) {
  auto s = With("remote_config.json");
  // No remote_config.json is written here either, yet the reason names Firebase and not the fetch:
  // the start of the analytics service is decided first, and its failure settles the result.
  s.LOCAL_ANALYTICS_FAIL = true;
  CreateLocal(s);
  ASSERT_TRUE(RunUntilFetched());
  EXPECT_EQ(RemoteConfigManager::IsInitialized, std::optional<bool>(false));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "RemoteConfig: Initialization failed. Reason: Unable to initialize Firebase"));
}
