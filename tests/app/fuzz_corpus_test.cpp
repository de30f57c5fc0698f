// Replays every input the fuzz targets ever crashed on (and the hostile inputs that once crashed
// the game) through the same entry points, in the normal build: a fix that regresses fails here.
#include "app/lib/fuzz_entries.h"
#include "engine/core/log.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {
const fs::path kCorpus = fs::path(CURBSIDE_SOURCE_DIR) / "tests" / "fuzz_corpus";

// Runs every file of `folder` through `run`, in name order. An exception fails only that input:
// it is named in the returned list, and the replay goes on, so one regression hides no other.
struct Replay {
  int replayed = 0;
  std::vector<std::string> failures;
};
Replay ReplayFolder(const fs::path& folder, const std::function<void(const std::string&)>& run) {
  std::vector<fs::path> files;
  for (auto& file : fs::directory_iterator(folder)) files.push_back(file.path());
  std::sort(files.begin(), files.end());
  Replay out;
  for (auto& file : files) {
    try {
      run(ReadFileText(file));
    } catch (const std::exception& e) {
      out.failures.push_back(file.string() + " threw: " + e.what());
    } catch (...) {
      out.failures.push_back(file.string() + " threw something that is not a std::exception");
    }
    ++out.replayed;
  }
  return out;
}

}  // namespace

TEST(FuzzCorpus, EveryKeptInputReadsWithoutACrash) {
  engine::LogCapture quiet;  // the inputs are rejected loudly; the test needs only the survival
  int replayed = 0;
  for (auto& folder : fs::directory_iterator(kCorpus)) {
    const auto* entry = curbside::fuzz::FindEntry(folder.path().filename().string());
    ASSERT_NE(entry, nullptr) << "no fuzz entry for the corpus folder " << folder.path();
    auto replay = ReplayFolder(folder.path(), entry->run);
    for (auto& failure : replay.failures) ADD_FAILURE() << failure;
    replayed += replay.replayed;
  }
  EXPECT_GT(replayed, 0);
}

// The replay itself: a throwing input is named and the inputs after it still run.
TEST(FuzzCorpus, AThrowingInputIsNamedAndTheRestStillRun) {
  TempDir dir;
  for (const char* name : {"a", "b", "c"}) std::ofstream(dir / name) << name;
  std::vector<std::string> seen;
  auto replay = ReplayFolder(dir.path(), [&](const std::string& text) {
    seen.push_back(text);
    if (text == "b") throw std::runtime_error("bad input");
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(replay.replayed, 3);
  ASSERT_EQ(replay.failures.size(), 1u);
  EXPECT_NE(replay.failures[0].find((dir / "b").string() + " threw: bad input"), std::string::npos) << replay.failures[0];
}

TEST(FuzzCorpus, EveryEntryRunsOnEmptyAndShippedLikeInput) {
  engine::LogCapture quiet;
  std::set<std::string> names;
  for (auto& e : curbside::fuzz::Entries()) {
    EXPECT_TRUE(names.insert(e.name).second) << e.name;
    e.run("");
    e.run("{}");
    e.run("[]");
  }
}
