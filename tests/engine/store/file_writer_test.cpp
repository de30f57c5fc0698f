#include "engine/core/log.h"
#include "engine/store/data_folder.h"
#include "engine/store/file_writer.h"
#include "engine/store/folder_lock.h"
#include "engine/store/json_file_store.h"
#include "engine/store/store_faults.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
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
  EXPECT_NE(ReadFileText(dir / "s.json").find("\"v\":1"), std::string::npos);
  // Retried only after the pause between attempts, then written.
  EXPECT_FALSE(s.FlushIfDirty(2.0));
  s.Set("v", 3);
  EXPECT_TRUE(s.FlushIfDirty(1.0 + engine::JsonFileStore::kRetrySeconds));
  EXPECT_FALSE(s.WriteFailing());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "written again"));
  EXPECT_NE(ReadFileText(dir / "s.json").find("\"v\":3"), std::string::npos);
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
    EXPECT_NE(ReadFileText(dir / "save.json").find("\"n\":19"), std::string::npos);
    EXPECT_NE(ReadFileText(dir / "prefs.json").find("\"p\":19"), std::string::npos);
    folder->Save().Save("n", 20);
  }
  auto again = engine::DataFolder::Open(dir.path());
  EXPECT_EQ(*again->Save().Find("n"), 20);
}

namespace {
// The real calls, each noted as it is made: what it did and to which file (the folder as "dir").
// `failing` names one call ("fsync", "fsync dir", "rename") that fails with `failErrno` instead.
class RecordingFileOps : public engine::FileOps {
 public:
  std::string failing;
  int failErrno = EIO;
  std::vector<std::string> calls;

  int Open(const char* path, int flags, mode_t mode) override {
    int fd = engine::FileOps::Open(path, flags, mode);
    bool dir = (flags & O_DIRECTORY) != 0;
    _names[fd] = dir ? "dir" : fs::path(path).filename().string();
    calls.push_back("open " + _names[fd]);
    return fd;
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    calls.push_back("write " + _names[fd]);
    return engine::FileOps::Write(fd, data, size);
  }
  int Fsync(int fd) override {
    std::string call = _names[fd] == "dir" ? "fsync dir" : "fsync";
    calls.push_back(call + " " + _names[fd]);
    if (failing == call) {
      errno = failErrno;
      return -1;
    }
    return engine::FileOps::Fsync(fd);
  }
  int Close(int fd) override {
    calls.push_back("close " + _names[fd]);
    return engine::FileOps::Close(fd);
  }
  int Rename(const char* from, const char* to) override {
    calls.push_back("rename " + fs::path(from).filename().string() + " " + fs::path(to).filename().string());
    if (failing == "rename") {
      errno = failErrno;
      return -1;
    }
    return engine::FileOps::Rename(from, to);
  }
  int Unlink(const char* path) override {
    calls.push_back("unlink " + fs::path(path).filename().string());
    return engine::FileOps::Unlink(path);
  }

 private:
  std::map<int, std::string> _names;
};
}  // namespace

// A save survives a power cut only if the temporary file is on the disk before the rename and the
// folder (which holds the rename) after it: the order of the calls is the whole guarantee.
TEST(FileWriter, FlushesTheFileBeforeTheRenameAndTheFolderAfterIt) {
  TempDir dir;
  RecordingFileOps ops;
  {
    FileWriter writer(ops);
    ASSERT_TRUE(writer.Wait(dir / "save.json", writer.Write(dir / "save.json", "{}")).ok);
  }
  const std::string tmp = "save.json.tmp-" + std::to_string(::getpid());
  const std::vector<std::string> expected{"open " + tmp,  "write " + tmp, "fsync " + tmp,
                                          "close " + tmp, "rename " + tmp + " save.json",
                                          "open dir",     "fsync dir dir", "close dir"};
  EXPECT_EQ(ops.calls, expected);
  EXPECT_EQ(ReadFileText(dir / "save.json"), "{}");
}

// Each failing step: what the outcome says, and that the old file is still the one on disk when
// the failure came before the rename.
TEST(FileWriter, AFailingStepIsReportedAndOnlyAFolderThatCannotBeFlushedIsTolerated) {
  struct Case {
    const char* failing;
    int err;
    bool ok;
    const char* error;
    const char* onDisk;
  };
  const Case cases[] = {
      {"fsync", EIO, false, "flush of", "old"},
      {"rename", EACCES, false, "cannot replace", "old"},
      {"fsync dir", EIO, false, "flush of the folder", "new"},
      {"fsync dir", EINVAL, true, "", "new"},  // a file system that cannot flush folders at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.failing) + " errno " + std::to_string(c.err));
    TempDir dir;
    { std::ofstream(dir / "s.json") << "old"; }
    RecordingFileOps ops;
    ops.failing = c.failing;
    ops.failErrno = c.err;
    std::string why = engine::WriteFileAtomicallyNow(dir / "s.json", "new", ops);
    EXPECT_EQ(why.empty(), c.ok) << why;
    EXPECT_NE(why.find(c.error), std::string::npos) << why;
    EXPECT_EQ(ReadFileText(dir / "s.json"), c.onDisk);
    // No temporary file is left behind, whatever failed.
    for (auto& entry : fs::directory_iterator(dir.path()))
      EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

// One holder at a time; the lock goes with its holder (a process that ends, however, drops it:
// the kernel's advisory lock lives with the open file).
TEST(FolderLock, OneHolderAtATimeAndReleasedWithTheHolder) {
  TempDir dir;
  std::string why;
  auto first = engine::FolderLock::Acquire(dir / "data", why);
  ASSERT_NE(first, nullptr) << why;
  EXPECT_EQ(engine::FolderLock::Acquire(dir / "data", why), nullptr);
  EXPECT_NE(why.find("another game is using the data folder"), std::string::npos) << why;
  // Another process finds it held too.
  pid_t child = fork();
  if (child == 0) {
    std::string childWhy;
    _exit(engine::FolderLock::Acquire(dir / "data", childWhy) ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  first.reset();
  EXPECT_NE(engine::FolderLock::Acquire(dir / "data", why), nullptr) << why;
}
