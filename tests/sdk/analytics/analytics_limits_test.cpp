#include "sdk/analytics/analytics_limits.h"
#include "sdk/analytics/event_log_file.h"
#include "sdk/analytics/local_analytics_service.h"

#include "engine/core/json_reader.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <sstream>

using namespace Tavrix;

// A named namespace: the test files of one binary are compiled together.
namespace limits_test {

using EventParams = std::vector<AnalyticsParameter>;

// A local back-end writing into a fresh data folder, as the game builds it.
struct Backend {
  explicit Backend(const TempDir& dir, AnalyticsLimits limits = {})
      : log(std::make_shared<EventLogFile>(dir / "analytics.jsonl")),
        service(std::make_unique<LocalAnalyticsService>(log, nullptr, 0.0, false, limits,
                                                        dir / LocalAnalyticsService::kNamesFile)) {}
  std::shared_ptr<EventLogFile> log;
  std::unique_ptr<LocalAnalyticsService> service;
};

// Names of the events in the log, in order.
std::vector<std::string> LoggedEvents(const std::filesystem::path& file) {
  std::vector<std::string> out;
  std::istringstream lines(ReadFileText(file));
  for (std::string line; std::getline(lines, line);) {
    auto j = engine::ParseJson(line);
    if (j && (*j.value)["record"] == "event") out.push_back((*j.value)["name"].get<std::string>());
  }
  return out;
}

std::vector<std::string> Warnings(const engine::LogCapture& capture) {
  std::vector<std::string> out;
  for (auto& r : capture.Records())
    if (r.level == engine::LogLevel::Warning && r.text.find("collection limit") != std::string::npos)
      out.push_back(r.text);
  return out;
}

EventParams Numbered(int count, const std::string& prefix = "p") {
  EventParams out;
  for (int i = 0; i < count; ++i) out.push_back({prefix + std::to_string(i), int64_t{i}});
  return out;
}

}  // namespace limits_test

using namespace limits_test;

// Each limit at its bound passes quietly; one past it is warned about with the event and the rule,
// and the event is written all the same.
TEST(AnalyticsLimits, EachLimitAtItsBoundPassesAndOnePastIsWarnedAndStillSent) {
  struct Case {
    const char* what;
    std::string name;
    EventParams params;
    const char* warning;  // empty: none
  };
  const std::string forty(40, 'a');
  const std::vector<Case> cases{
      {"name of 40", forty, {}, ""},
      {"name of 41", forty + "b", {}, "name longer than 40 characters"},
      {"25 parameters", "many", Numbered(25), ""},
      {"26 parameters", "many", Numbered(26), "more than 25 parameters"},
      {"parameter name of 40", "pname", {{forty, int64_t{1}}}, ""},
      {"parameter name of 41", "pname", {{forty + "b", int64_t{1}}},
       "parameter name \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab\" longer than 40 characters"},
      {"text of 100", "text", {{"v", std::string(100, 'x')}}, ""},
      {"text of 101", "text", {{"v", std::string(101, 'x')}}, "parameter \"v\" has a text longer than 100 characters"},
      // Characters, not bytes: 100 two-byte letters are 100 characters.
      {"text of 100 two-byte letters", "text", {{"v", [] {
                                                  std::string s;
                                                  for (int i = 0; i < 100; ++i) s += "\xC3\xA9";
                                                  return s;
                                                }()}},
       ""},
      {"a number is no text", "number", {{"v", 1e300}}, ""},
      {"starts with a digit", "1st_level", {}, "name must begin with a letter and hold only letters, digits and underscores"},
      {"holds a dash", "level-end", {}, "name must begin with a letter and hold only letters, digits and underscores"},
      {"starts with an underscore", "_level", {}, "name must begin with a letter and hold only letters, digits and underscores"},
      {"empty", "", {}, "name must begin with a letter and hold only letters, digits and underscores"},
      {"letters, digits and underscores", "Level_end_2", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    engine::LogCapture capture;
    {
      Backend b(dir);
      b.service->LogEvent(c.name, c.params);
    }
    auto warnings = Warnings(capture);
    if (std::string(c.warning).empty()) {
      EXPECT_TRUE(warnings.empty()) << warnings.front();
    } else {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find(fmt::format(
                    "LocalAnalyticsService: event \"{}\" breaks a collection limit: {}; sent anyway", c.name, c.warning)),
                std::string::npos)
          << warnings[0];
    }
    EXPECT_EQ(LoggedEvents(dir / "analytics.jsonl"), std::vector<std::string>{c.name});
  }
}

// Warned once per event and rule: a repeat says nothing, another rule of the same event and the
// same rule of another event each say it once.
TEST(AnalyticsLimits, EachEventAndRuleIsWarnedOnce) {
  TempDir dir;
  engine::LogCapture capture;
  Backend b(dir);
  const std::string longName(41, 'a');
  b.service->LogEvent("bad-name", {});
  b.service->LogEvent("bad-name", {});
  b.service->LogEvent("bad-name", Numbered(26));
  b.service->LogEvent("bad-name", Numbered(27));
  b.service->LogEvent("other-name", {});
  b.service->LogEvent(longName, {});
  b.service->LogEvent(longName, {});
  auto warnings = Warnings(capture);
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_NE(warnings[0].find("\"bad-name\" breaks a collection limit: name must begin"), std::string::npos);
  EXPECT_NE(warnings[1].find("\"bad-name\" breaks a collection limit: more than 25 parameters"), std::string::npos);
  EXPECT_NE(warnings[2].find("\"other-name\" breaks a collection limit: name must begin"), std::string::npos);
  EXPECT_NE(warnings[3].find("breaks a collection limit: name longer than 40 characters"), std::string::npos);
  EXPECT_EQ(LoggedEvents(dir / "analytics.jsonl").size(), 7u);  // every one still sent
}

// The 500 distinct event names and 25 user properties are counted over the installation: the
// 501st name and the 26th property are warned about, in a later run too, and names seen before
// stay quiet after a restart.
TEST(AnalyticsLimits, DistinctNamesAreCountedOverTheInstallation) {
  TempDir dir;
  engine::LogCapture capture;
  {
    Backend b(dir);
    for (int i = 0; i < 500; ++i) b.service->LogEvent(fmt::format("event_{}", i), {});
    for (int i = 0; i < 25; ++i) b.service->SetUserProperty(fmt::format("prop_{}", i), "v");
    EXPECT_TRUE(Warnings(capture).empty());
    b.service->LogEvent("event_500", {});
    b.service->SetUserProperty("prop_25", "v");
    b.service->SetUserProperty("prop_25", "w");
    auto warnings = Warnings(capture);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("event \"event_500\" breaks a collection limit: more than 500 distinct event names "
                               "an installation; sent anyway"),
              std::string::npos);
    EXPECT_NE(warnings[1].find("user property \"prop_25\" breaks a collection limit: more than 25 user "
                               "properties an installation; sent anyway"),
              std::string::npos);
    EXPECT_EQ(LoggedEvents(dir / "analytics.jsonl").size(), 501u);
  }
  capture.Clear();
  Backend again(dir);
  EXPECT_EQ(again.service->DistinctEventNames(), 500u);
  EXPECT_EQ(again.service->DistinctUserProperties(), 25u);
  again.service->LogEvent("event_0", {});
  again.service->LogEvent("event_499", {});
  again.service->SetUserProperty("prop_3", "v");
  EXPECT_TRUE(Warnings(capture).empty());
  again.service->LogEvent("event_new", {});
  again.service->SetUserProperty("prop_new", "v");
  EXPECT_EQ(Warnings(capture).size(), 2u);
}

// A names file that is not JSON is moved aside with an error and counting starts again; the file
// is then written anew.
TEST(AnalyticsLimits, ABrokenNamesFileIsMovedAsideAndCountingStartsAgain) {
  TempDir dir;
  { std::ofstream(dir / LocalAnalyticsService::kNamesFile) << "{\"eventNames\": [\"a\""; }
  engine::LogCapture capture;
  {
    Backend b(dir);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, LocalAnalyticsService::kNamesFile));
    EXPECT_EQ(b.service->DistinctEventNames(), 0u);
    b.service->LogEvent("level_start", {});
  }
  bool aside = false;
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    aside = aside || e.path().filename().string().rfind(std::string(LocalAnalyticsService::kNamesFile) + ".corrupt-", 0) == 0;
  EXPECT_TRUE(aside);
  auto kept = engine::ReadJsonFile(dir / LocalAnalyticsService::kNamesFile);
  ASSERT_TRUE(kept);
  EXPECT_EQ((*kept.value)["eventNames"], nlohmann::json::array({"level_start"}));
}

// The limits file: the shipped one holds the defaults, a good one is taken whole, and a broken one
// gives the defaults with an error naming the file and the fault.
TEST(AnalyticsLimits, TheLimitsFileIsValidatedAndABrokenOneGivesTheDefaults) {
  engine::LogCapture capture;
  EXPECT_EQ(AnalyticsLimits::LoadFromResources(), AnalyticsLimits{});
  EXPECT_FALSE(capture.Contains(engine::LogLevel::Error, "AnalyticsLimits"));

  auto good = nlohmann::json{{"maxEventNameLength", 10}, {"maxParameters", 2},   {"maxParameterNameLength", 3},
                             {"maxStringValueLength", 4}, {"maxEventNames", 5}, {"maxUserProperties", 6}};
  EXPECT_EQ(AnalyticsLimits::FromJson(good, "limits.json"), (AnalyticsLimits{10, 2, 3, 4, 5, 6}));

  struct Case {
    nlohmann::json json;
    const char* error;
  };
  auto with = [&](const char* key, nlohmann::json value) {
    auto j = good;
    j[key] = std::move(value);
    return j;
  };
  auto without = good;
  without.erase("maxParameters");
  const std::vector<Case> cases{
      {nlohmann::json::array(), "limits.json is not a JSON object"},
      {without, "limits.json has no \"maxParameters\""},
      {with("maxEventNames", 0), "\"maxEventNames\" that is not a whole number from 1 to 1000000"},
      {with("maxEventNames", -3), "\"maxEventNames\" that is not a whole number"},
      {with("maxEventNames", 2.5), "\"maxEventNames\" that is not a whole number"},
      {with("maxEventNames", "500"), "\"maxEventNames\" that is not a whole number"},
      {with("maxEventNames", 1e12), "\"maxEventNames\" that is not a whole number"},
      {with("maxEventName", 500), "limits.json has an unknown key \"maxEventName\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json.dump());
    capture.Clear();
    EXPECT_EQ(AnalyticsLimits::FromJson(c.json, "limits.json"), AnalyticsLimits{});
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, c.error));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "using the default limits"));
  }
}

// The back-end follows the limits it is given, not the defaults.
TEST(AnalyticsLimits, TheBackEndHoldsEventsToTheLimitsItIsGiven) {
  TempDir dir;
  engine::LogCapture capture;
  Backend b(dir, AnalyticsLimits{5, 1, 40, 100, 2, 1});
  b.service->LogEvent("abcde", {{"a", int64_t{1}}});
  b.service->LogEvent("abcdef", {{"a", int64_t{1}}, {"b", int64_t{2}}});
  b.service->LogEvent("third", {});
  auto warnings = Warnings(capture);
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("\"abcdef\" breaks a collection limit: name longer than 5 characters"), std::string::npos);
  EXPECT_NE(warnings[1].find("\"abcdef\" breaks a collection limit: more than 1 parameters"), std::string::npos);
  EXPECT_NE(warnings[2].find("\"third\" breaks a collection limit: more than 2 distinct event names"), std::string::npos);
}
