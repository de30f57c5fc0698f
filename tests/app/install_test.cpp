// The game as installed or copied: it finds its assets from where the program is, from any working
// folder, and a program without them says so and fails instead of reading some other tree.
#include "test_support/run_game.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
// A working folder with nothing in it, so nothing can be found there by accident.
std::string From(const fs::path& dir) { return "cd '" + dir.string() + "' && env -u CURBSIDE_ASSETS "; }
}  // namespace

TEST(Install, TheInstalledGameFindsItsAssetsFromAnyWorkingFolder) {
  TempDir dir;
  auto prefix = dir / "prefix";
  auto install = RunCommand(std::string("'") + CURBSIDE_CMAKE + "' --install '" + CURBSIDE_BUILD_DIR + "' --prefix '" +
                            prefix.string() + "'");
  ASSERT_EQ(install.exitCode, 0) << install.output;
  ASSERT_TRUE(fs::is_regular_file(prefix / "share" / "curbside" / "levels" / "levels.json"));
  auto game = (prefix / "bin" / "curbside").string();
  fs::create_directories(dir / "elsewhere");
  auto args = " --headless --frames 30 --data-dir '" + (dir / "data").string() + "'";

  auto run = RunCommand(From(dir / "elsewhere") + "'" + game + "'" + args);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("assets in " + fs::weakly_canonical(prefix / "share" / "curbside").string()),
            std::string::npos)
      << run.output;

  // The variable still names another folder.
  auto other = fs::weakly_canonical(fs::path(CURBSIDE_SOURCE_DIR) / "assets").string();
  run = RunCommand(From(dir / "elsewhere") + "CURBSIDE_ASSETS='" + other + "' '" + game + "'" + args);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("assets in " + other), std::string::npos) << run.output;
}

TEST(Install, AProgramWithoutItsAssetsSaysSoInOneLineAndFails) {
  TempDir dir;
  fs::create_directories(dir / "bin");
  fs::create_directories(dir / "empty");
  auto copy = dir / "bin" / "curbside";
  fs::copy_file(CURBSIDE_BINARY, copy);
  struct Case {
    std::string env, says;
  };
  for (auto& c : {Case{"", "no game assets beside " + copy.string()},
                  Case{"CURBSIDE_ASSETS='" + (dir / "empty").string() + "' ", "CURBSIDE_ASSETS names"}}) {
    // The working folder is the source tree: its assets must not be taken for the program's.
    auto run = RunCommand(From(CURBSIDE_SOURCE_DIR) + c.env + "'" + copy.string() + "' --headless --frames 5 --data-dir '" +
                          (dir / "data").string() + "'");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
  }
}
