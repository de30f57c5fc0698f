#include "engine/core/log.h"
#include "engine/store/data_folder.h"
#include "engine/store/json_file_store.h"
#include "engine/store/store_faults.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::JsonFileStore;
using engine::LogCapture;
namespace fs = std::filesystem;

namespace {
// The stream is a temporary, so the file is closed before the next statement reads it.
void WriteAll(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
}  // namespace

TEST(JsonFileStore, RoundTripAndMissingFileIsEmpty) {
  TempDir dir;
  JsonFileStore a(dir / "s.json", "test");
  EXPECT_TRUE(a.Load());
  EXPECT_FALSE(a.Has("k"));
  a.Set("k", {{"x", 1}});
  ASSERT_TRUE(a.Flush());
  JsonFileStore b(dir / "s.json", "test");
  EXPECT_TRUE(b.Load());
  EXPECT_EQ((*b.Find("k"))["x"], 1);
}

// The game must never write what its next start refuses to read (the reader's 8 MiB cap): that
// start would set the file aside and play from defaults. A large kept value is written compact
// (indented, this one would be over 10 MB); one too large even so is not written at all.
TEST(JsonFileStore, NeverWritesAFileItsReaderWouldRefuse) {
  TempDir dir;
  {
    nlohmann::json extra = nlohmann::json::array();
    for (int i = 0; i < 1500000; ++i) extra.push_back(0);
    WriteAll(dir / "s.json", nlohmann::json{{"level", 7}, {"extra", extra}}.dump());
  }
  {
    JsonFileStore a(dir / "s.json", "test");
    ASSERT_TRUE(a.Load());
    a.Set("money", 1234);
    ASSERT_TRUE(a.Flush());
    EXPECT_LT(fs::file_size(dir / "s.json"), size_t{8} << 20);
    LogCapture log;
    a.Set("huge", std::string(size_t{9} << 20, 'x'));
    EXPECT_FALSE(a.Flush());
    EXPECT_TRUE(log.Contains("over the 8388608 bytes a start reads"));
    EXPECT_TRUE(a.Dirty());  // still in memory, tried again later
  }
  JsonFileStore b(dir / "s.json", "test");
  ASSERT_TRUE(b.Load());
  EXPECT_EQ(*b.Find("money"), 1234);
  EXPECT_EQ(*b.Find("level"), 7);
  EXPECT_EQ(b.Find("extra")->size(), 1500000u);
  EXPECT_FALSE(b.Has("huge"));
}

TEST(JsonFileStore, CorruptFilesAreMovedAsideNeverOverwritten) {
  // In order: an object cut short, plain text, valid JSON whose top level is an array, nesting
  // deep enough to exhaust a recursive parser, and a number beyond the range of a double.
  std::vector<std::string> bads = {"{\"UserDataSave\": {\"money\": 12", "not json", "[1,2,3]",
                                   "{\"a\": " + std::string(60000, '['), "{\"money\": 1e400}"};
  for (const std::string& bad : bads) {
    TempDir dir;
    auto file = dir / "save.json";
    WriteAll(file, bad);
    LogCapture log;
    JsonFileStore s(file, "save");
    EXPECT_FALSE(s.Load()) << bad.substr(0, 40);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unreadable")) << bad.substr(0, 40);
    // The array parses without a syntax error, so it has no position to report and gets the second
    // message.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "line 1, column") ||
                log.Contains(engine::LogLevel::Error, "not a JSON object"))
        << bad.substr(0, 40);
    int asideCount = 0;
    for (auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().starts_with("save.json.corrupt-")) {
        ++asideCount;
        EXPECT_EQ(ReadFileText(e.path()), bad);
      }
    EXPECT_EQ(asideCount, 1) << bad.substr(0, 40);
    s.Set("k", 1);
    ASSERT_TRUE(s.Flush());
    // The set-aside copy still holds the player's bytes after the new save.
    for (auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().starts_with("save.json.corrupt-")) {
        EXPECT_EQ(ReadFileText(e.path()), bad);
      }
  }
}

TEST(JsonFileStore, FailedWritesKeepThePreviousFileAndReportFailure) {
  TempDir dir;
  auto file = dir / "s.json";
  JsonFileStore s(file, "test");
  s.Load();
  s.Set("v", 1);
  ASSERT_TRUE(s.Flush());

  // A crash between writing the temporary file and the rename.
  engine::SetStoreFaultBeforeRename([] { return false; });
  // Memory now holds 2 while the disk keeps 1; the store must stay dirty or the newer value would
  // never be written.
  s.Set("v", 2);
  EXPECT_FALSE(s.Flush());
  engine::SetStoreFaultBeforeRename(nullptr);
  EXPECT_TRUE(s.Dirty());
  JsonFileStore check(file, "test");
  ASSERT_TRUE(check.Load());
  EXPECT_EQ(*check.Find("v"), 1);

  // A folder that cannot be written (a file stands where the folder should be).
  WriteAll(dir / "blocker", "x");
  JsonFileStore blocked(dir / "blocker" / "s.json", "test");
  LogCapture log;
  blocked.Set("v", 1);
  EXPECT_FALSE(blocked.Flush());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot write"));
}

// A folder that refuses writes is reported once, not once a frame, and tried again every few
// seconds; the first write that works again lands the values kept in memory.
TEST(JsonFileStore, RefusedWritesAreReportedOnceAndRetriedAtAModestRate) {
  TempDir dir;
  JsonFileStore s(dir / "s.json", "test");
  s.Load();
  int attempts = 0;
  bool refuse = true;
  // The hook captures locals by reference, so it must be cleared before they go out of scope.
  engine::SetStoreFaultBeforeRename([&] {
    ++attempts;
    return !refuse;
  });
  LogCapture log;
  // Plays the game loop at 60 calls a second. 20 s from 0 is 1200 calls, the last at 19.98 s, so
  // an attempt due at 20 s falls outside.
  auto frames = [&](double from, double seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) s.FlushIfDirty(from + f / 60.0);
  };
  s.Set("v", 1);
  frames(0, 20);
  EXPECT_TRUE(s.WriteFailing());
  EXPECT_TRUE(s.Dirty());
  EXPECT_EQ(log.Count("Store(test)"), 1);
  // One attempt at the first frame, then one per retry interval (at 0, 5, 10 and 15 s).
  EXPECT_EQ(attempts, static_cast<int>(20 / JsonFileStore::kRetrySeconds));

  refuse = false;
  s.Set("v", 2);
  // Slightly more than one whole interval, so a retry comes due wherever the last attempt fell.
  frames(20, JsonFileStore::kRetrySeconds + 0.1);
  EXPECT_FALSE(s.WriteFailing());
  EXPECT_FALSE(s.Dirty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "written again"));
  JsonFileStore check(dir / "s.json", "test");
  ASSERT_TRUE(check.Load());
  EXPECT_EQ(*check.Find("v"), 2);

  // A later failure is news again.
  refuse = true;
  s.Set("v", 3);
  frames(30, 1);
  // The recovery line carries the store's tag too: three tagged lines less one recovery leave the
  // two failures.
  EXPECT_EQ(log.Count("Store(test)") - log.Count("written again"), 2);
  engine::SetStoreFaultBeforeRename(nullptr);
}

TEST(JsonFileStore, KillDuringWriteLeavesPreviousFileReadable) {
  TempDir dir;
  auto file = dir / "s.json";
  {
    JsonFileStore s(file, "test");
    s.Load();
    s.Set("v", "before");
    ASSERT_TRUE(s.Flush());
  }
  // The child says through this pipe that it has reached the point between the write and the
  // rename; the kill comes only then.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    const int tell = ready[1];
    // The child hangs between the write and the rename until it is killed.
    engine::SetStoreFaultBeforeRename([tell] {
      const char reached = 1;
      if (write(tell, &reached, 1) != 1) _exit(3);
      for (;;) pause();
      return true;
    });
    JsonFileStore s(file, "test");
    s.Load();
    s.Set("v", std::string(1 << 20, 'x'));
    s.Flush();
    _exit(0);
  }
  close(ready[1]);
  // A child that dies first closes the pipe, so the wait ends either way; a bound keeps a child
  // stuck elsewhere from hanging the test.
  pollfd wait{ready[0], POLLIN, 0};
  const bool answered = poll(&wait, 1, 60 * 1000) == 1;
  char reached = 0;
  const bool atRename = answered && read(ready[0], &reached, 1) == 1;
  // What the killed write left: its temporary file, holding the new text in full.
  uintmax_t pendingSize = 0;
  for (auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().rfind("s.json.tmp-", 0) == 0) pendingSize = entry.file_size();
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  ASSERT_TRUE(atRename) << "the child never reached the rename, so the kill proves nothing";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_GT(pendingSize, uintmax_t{1} << 20) << "the new text was not on disk under its temporary name";
  JsonFileStore after(file, "test");
  ASSERT_TRUE(after.Load());
  EXPECT_EQ(*after.Find("v"), "before");
}

TEST(Preferences, TypedReadsFallBackOnWrongTypes) {
  TempDir dir;
  auto folder = engine::DataFolder::Open(dir.path());
  auto& p = folder->Prefs();
  EXPECT_EQ(p.GetInt("missing", 7), 7);
  p.SetInt("n", 3);
  p.SetString("s", "hi");
  p.SetFloat("f", 0.5f);
  EXPECT_EQ(p.GetInt("n"), 3);
  EXPECT_EQ(p.GetString("s"), "hi");
  EXPECT_FLOAT_EQ(p.GetFloat("f"), 0.5f);
  LogCapture log;
  // The key exists but holds a string, so the caller's fallback comes back and the mismatch is
  // logged.
  EXPECT_EQ(p.GetInt("s", 9), 9);
  EXPECT_TRUE(log.Contains("not an integer"));
  ASSERT_TRUE(p.SaveIfDirty());
  auto again = engine::DataFolder::Open(dir.path());
  EXPECT_EQ(again->Prefs().GetInt("n"), 3);
}

TEST(DataFolder, LeftoverTemporariesOfAKilledSaveAreRemovedAtStart) {
  TempDir dir;
  WriteAll(dir / "save.json", "{\"k\": 1}");
  WriteAll(dir / "save.json.tmp-999999999", "{\"k\": 2");  // no such process
  WriteAll(dir / ("prefs.json.tmp-" + std::to_string(::getppid())), "{}");  // a live one: kept
  WriteAll(dir / "notes.tmp-x", "kept");
  auto folder = engine::DataFolder::Open(dir.path());
  EXPECT_FALSE(fs::exists(dir / "save.json.tmp-999999999"));
  EXPECT_TRUE(fs::exists(dir / ("prefs.json.tmp-" + std::to_string(::getppid()))));
  EXPECT_TRUE(fs::exists(dir / "notes.tmp-x"));
  EXPECT_EQ((*folder->Save().Find("k")), 1);
  folder.reset();
  // With the folder's lock held no other game can be writing: a temporary file named after a
  // running process (pid 1 always runs) is stale too.
  WriteAll(dir / "save.json.tmp-1", "{\"k\": 3");
  auto exclusive = engine::DataFolder::Open(dir.path(), /*exclusive=*/true);
  EXPECT_FALSE(fs::exists(dir / "save.json.tmp-1"));
  EXPECT_FALSE(fs::exists(dir / ("prefs.json.tmp-" + std::to_string(::getppid()))));
  EXPECT_TRUE(fs::exists(dir / "notes.tmp-x"));
}
