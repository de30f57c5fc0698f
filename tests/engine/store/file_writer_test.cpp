#include "engine/core/log.h"
#include "engine/store/data_folder.h"
#include "engine/store/file_writer.h"
#include "engine/store/json_file_store.h"
#include "engine/store/store_faults.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>

using engine::FileWriter;
namespace fs = std::filesystem;

namespace {

// Holds the writer's thread inside its first write (before the rename) until Release, so the
// test can queue more behind it; counts every write that reaches the rename.
class HeldWriter {
 public:
  HeldWriter() {
    engine::SetStoreFaultBeforeRename([this] {
      std::unique_lock lock(_m);
      ++_renames;
      _arrived.notify_all();
      _cv.wait(lock, [this] { return _released; });
      return !_refuse;
    });
  }
  ~HeldWriter() {
    Release();
    engine::SetStoreFaultBeforeRename(nullptr);
  }
  void WaitUntilHeld() {
    std::unique_lock lock(_m);
    _arrived.wait(lock, [this] { return _renames > 0; });
  }
  void Release(bool refuse = false) {
    std::lock_guard lock(_m);
    _refuse = refuse;
    _released = true;
    _cv.notify_all();
  }
  int Renames() {
    std::lock_guard lock(_m);
    return _renames;
  }

 private:
  std::mutex _m;
  std::condition_variable _cv, _arrived;
  bool _released = false;
  bool _refuse = false;
  int _renames = 0;
};
}  // namespace

// Writes queued behind a busy one: per file only the newest is written, files keep their own
// order, and every ticket learns the outcome of what the disk holds.
TEST(FileWriter, TheNewestContentOfAFileWinsAndOlderQueuedWritesAreNeverWritten) {
  TempDir dir;
  HeldWriter held;
  FileWriter writer;
  auto first = writer.Write(dir / "a.json", "a1");
  held.WaitUntilHeld();
  auto a2 = writer.Write(dir / "a.json", "a2");
  auto b1 = writer.Write(dir / "b.json", "b1");
  auto a3 = writer.Write(dir / "a.json", "a3");
  EXPECT_FALSE(writer.Result(dir / "a.json", a2).done);
  held.Release();
  writer.Flush();
  EXPECT_EQ(ReadFileText(dir / "a.json"), "a3");
  EXPECT_EQ(ReadFileText(dir / "b.json"), "b1");
  EXPECT_EQ(held.Renames(), 3) << "a1, then a3 in place of a2, and b1";
  for (auto [file, ticket] : {std::pair{"a.json", first}, {"a.json", a2}, {"a.json", a3}, {"b.json", b1}}) {
    auto outcome = writer.Result(dir / file, ticket);
    EXPECT_TRUE(outcome.done && outcome.ok) << file << " " << ticket;
  }
}

TEST(FileWriter, FlushAndWaitReturnOnlyOnceTheDiskHoldsTheWrites) {
  TempDir dir;
  HeldWriter held;
  FileWriter writer;
  auto ticket = writer.Write(dir / "s.json", "new");
  held.WaitUntilHeld();
  auto flushed = std::async(std::launch::async, [&] { writer.Flush(); });
  auto waited = std::async(std::launch::async, [&] { return writer.Wait(dir / "s.json", ticket); });
  EXPECT_EQ(flushed.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  EXPECT_FALSE(fs::exists(dir / "s.json"));
  held.Release();
  flushed.get();
  EXPECT_TRUE(waited.get().ok);
  EXPECT_EQ(ReadFileText(dir / "s.json"), "new");

  // The writer's end writes what is still queued.
  {
    FileWriter last;
    last.Write(dir / "s.json", "at exit");
  }
  EXPECT_EQ(ReadFileText(dir / "s.json"), "at exit");
}

TEST(FileWriter, AFailedWriteIsReportedAndKeepsThePreviousFile) {
  TempDir dir;
  FileWriter writer;
  ASSERT_TRUE(writer.Wait(dir / "s.json", writer.Write(dir / "s.json", "kept")).ok);
  HeldWriter held;
  auto ticket = writer.Write(dir / "s.json", "lost");
  held.Release(/*refuse=*/true);
  auto outcome = writer.Wait(dir / "s.json", ticket);
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.error.find("interrupted before rename"), std::string::npos) << outcome.error;
  EXPECT_EQ(ReadFileText(dir / "s.json"), "kept");
  // A file where the folder should be: the error names it.
  std::ofstream(dir / "blocker") << "x";
  outcome = writer.Wait(dir / "blocker" / "s.json", writer.Write(dir / "blocker" / "s.json", "{}"));
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.error.find("cannot write"), std::string::npos) << outcome.error;
}

// A store on a writer: the frame only hands the write over; a failure learnt later is logged once,
// leaves the store dirty and failing, and the next working write lands the newest values.
TEST(JsonFileStoreOnAWriter, AWriteThatFailsLaterIsReportedKeptAndWrittenAgain) {
  TempDir dir;
  FileWriter writer;
  engine::JsonFileStore s(dir / "s.json", "test");
  s.UseWriter(&writer);
  s.Load();
  s.Set("v", 1);
  ASSERT_TRUE(s.Flush());

  engine::LogCapture log;
  {
    HeldWriter held;
    s.Set("v", 2);
    EXPECT_TRUE(s.FlushIfDirty(1.0)) << "the outcome is not known yet";
    EXPECT_TRUE(s.WriteInFlight());
    EXPECT_FALSE(s.Dirty());
    held.Release(/*refuse=*/true);
    writer.Flush();
  }
  s.Poll();
  EXPECT_FALSE(s.WriteInFlight());
  EXPECT_TRUE(s.Dirty());
  EXPECT_TRUE(s.WriteFailing());
  EXPECT_EQ(log.Count("Store(test)"), 1);
  EXPECT_NE(ReadFileText(dir / "s.json").find("\"v\": 1"), std::string::npos);
  // Retried only after the pause between attempts, then written.
  EXPECT_FALSE(s.FlushIfDirty(2.0));
  s.Set("v", 3);
  EXPECT_TRUE(s.FlushIfDirty(1.0 + engine::JsonFileStore::kRetrySeconds));
  EXPECT_FALSE(s.WriteFailing());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "written again"));
  EXPECT_NE(ReadFileText(dir / "s.json").find("\"v\": 3"), std::string::npos);
}

// Pause and quit wait for the folder: whatever was saved or set is on disk after Flush, and a
// folder's end writes what is still in flight.
TEST(DataFolder, FlushLeavesEverySaveAndPreferenceOnDisk) {
  TempDir dir;
  {
    auto folder = engine::DataFolder::Open(dir.path());
    for (int i = 0; i < 20; ++i) {
      folder->Save().Save("n", i);
      folder->Prefs().SetInt("p", i);
      folder->Poll(i / 60.0);
    }
    ASSERT_TRUE(folder->Flush());
    EXPECT_NE(ReadFileText(dir / "save.json").find("\"n\": 19"), std::string::npos);
    EXPECT_NE(ReadFileText(dir / "prefs.json").find("\"p\": 19"), std::string::npos);
    folder->Save().Save("n", 20);
  }
  auto again = engine::DataFolder::Open(dir.path());
  EXPECT_EQ(*again->Save().Find("n"), 20);
}
