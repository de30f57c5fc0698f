#include "test_support/run_game.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

TEST(HeadlessRun, RunsFramesWritesTraceAndSavesOnQuit) {
  TempDir dir;
  auto trace = (dir / "trace.jsonl").string();
  auto run = RunGame("--headless --frames 120 --seed 5 --data-dir " + (dir / "data").string() + " --trace " + trace);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto lines = ReadTrace(trace);
  ASSERT_FALSE(lines.empty());
  for (auto& l : lines) {
    EXPECT_TRUE(l.contains("frame") && l.contains("time") && l.contains("event")) << l.dump();
  }
  // The quit hook saves the record.
  auto& last = lines.back();
  EXPECT_EQ(last["event"], "Save");
  EXPECT_EQ(last["key"], "UserDataSave");
  EXPECT_EQ(last["frame"], 120);
  std::ifstream save(dir / "data" / "save.json");
  auto saved = nlohmann::json::parse(save);
  EXPECT_EQ(saved["UserDataSave"]["currentLevel"], 1);
  EXPECT_EQ(saved["UserDataSave"]["listCarPurchased"][0]["carId"], "car_0");
}

TEST(HeadlessRun, ArgumentsAreCheckedWithAOneLineReason) {
  struct Case {
    std::string args;
    int code;
    std::string says;
  };
  std::vector<Case> cases = {
      {"--help", 0, "--headless"},
      {"--frames -3 --headless", 2, "--frames"},
      {"--frames many --headless", 2, "--frames"},
      {"--no-such-flag", 2, "no-such-flag"},
      {"--headless --screenshot x.png", 2, "--screenshot"},
  };
  for (auto& c : cases) {
    auto run = RunGame(c.args);
    EXPECT_EQ(run.exitCode, c.code) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
  }
}
