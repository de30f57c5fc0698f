#pragma once
// Writes files on a thread of its own, so a save's fsync (milliseconds, tens of them on a busy
// disk) never holds up a frame. Every write is atomic (temporary file, fsync, rename): a kill at
// any moment leaves the previous file or the new one, whole.
//
// Writes of one file land in the order they were given. A write still waiting when a newer one of
// the same file arrives is replaced by it: the newest content wins and the older bytes are never
// written. Any thread may call; a DataFolder owns the one its stores write through.
#include "engine/store/file_ops.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class FileWriter {
 public:
  using Ticket = uint64_t;

  // `ops` (the real calls unless a test hands in its own) must outlive the writer.
  explicit FileWriter(FileOps& ops = FileOps::Real());
  // Writes everything still queued, then stops the thread.
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Queues `text` for `file`; returns at once. The ticket asks for the outcome.
  Ticket Write(const std::filesystem::path& file, std::string text);

  struct Outcome {
    bool done = false;  // the write (or the newer one of the same file that replaced it) finished
    bool ok = false;    // it reached the disk
    std::string error;  // why not, when it did not
  };
  // The outcome of `ticket`, a write of `file`. Once done it is the outcome of the newest finished
  // write of that file, which is what the disk holds.
  Outcome Result(const std::filesystem::path& file, Ticket ticket) const;
  // Blocks until `ticket`'s write of `file` is done; returns its outcome.
  Outcome Wait(const std::filesystem::path& file, Ticket ticket) const;
  // Blocks until every write queued before the call is done.
  void Flush() const;

 private:
  struct FileState {
    std::string pending;   // the newest content not yet taken by the thread
    bool hasPending = false;
    Ticket lastTicket = 0;  // the newest given, which is the pending one while there is one
    Ticket doneTicket = 0;  // the newest finished write
    bool ok = true;
    std::string error;
  };
  void Run();
  Outcome ResultLocked(const std::string& key, Ticket ticket) const;

  mutable std::mutex _mutex;
  mutable std::condition_variable _changed;
  std::map<std::string, FileState> _files;
  std::deque<std::string> _queue;  // files with pending content, oldest first
  Ticket _lastTicket = 0;
  bool _stopping = false;
  FileOps& _ops;
  std::thread _thread;
};

// Writes `text` to `file` on the calling thread: a temporary file, flushed, renamed over the file,
// then the folder flushed so the rename survives a power cut. Empty on success, else why not.
std::string WriteFileAtomicallyNow(const std::filesystem::path& file, const std::string& text,
                                   FileOps& ops = FileOps::Real());

}  // namespace engine
