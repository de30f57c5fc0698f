// Replays every input the fuzz targets ever crashed on (and the hostile inputs that once crashed
// the game) through the same entry points, in the normal build: a fix that regresses fails here.
#include "app/lib/fuzz_entries.h"
#include "engine/core/log.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {
const fs::path kCorpus = fs::path(CURBSIDE_SOURCE_DIR) / "tests" / "fuzz_corpus";

}  // namespace

TEST(FuzzCorpus, EveryKeptInputReadsWithoutACrash) {
  engine::LogCapture quiet;  // the inputs are rejected loudly; the test needs only the survival
  int replayed = 0;
  for (auto& folder : fs::directory_iterator(kCorpus)) {
    const auto* entry = curbside::fuzz::FindEntry(folder.path().filename().string());
    ASSERT_NE(entry, nullptr) << "no fuzz entry for the corpus folder " << folder.path();
    for (auto& file : fs::directory_iterator(folder.path())) {
      SCOPED_TRACE(file.path().string());
      entry->run(ReadFileText(file.path()));
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0);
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
