#include "test_support/run_game.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

// The shipped game keeps within the analytics collection limits: a careful bot over ten levels,
// then a second run on the same data folder (the installation's names read back), warns about
// nothing, and the names file lists every event the log holds.
TEST(HeadlessRun, ACarefulRunOverTenLevelsBreaksNoAnalyticsLimit) {
  TempDir dir;
  auto data = (dir / "data").string();
  for (const char* frames : {"20000", "3000"}) {
    SCOPED_TRACE(frames);
    auto r = RunGame(std::string("--headless --autoplay careful --seed 11 --frames ") + frames + " --data-dir " + data);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("collection limit"), std::string::npos) << r.output.substr(r.output.find("collection limit"), 300);
    EXPECT_EQ(r.output.find("AnalyticsLimits:"), std::string::npos);  // the shipped limits file reads cleanly
  }

  std::set<std::string> logged;
  int wins = 0;
  std::istringstream lines(ReadFileText(dir / "data" / "analytics.jsonl"));
  for (std::string line; std::getline(lines, line);) {
    auto j = nlohmann::json::parse(line);
    if (j["service"] != "analytics" || j["record"] != "event") continue;
    logged.insert(j["name"].get<std::string>());
    wins += j["name"] == "level_win";
  }
  EXPECT_GE(wins, 10);
  auto names = nlohmann::json::parse(ReadFileText(dir / "data" / "analytics_names.json"));
  EXPECT_EQ(names["eventNames"].get<std::set<std::string>>(), logged);
  EXPECT_TRUE(names["userProperties"].get<std::set<std::string>>().count("session_count"));
}
