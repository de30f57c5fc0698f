#include "engine/store/file_writer.h"

#include "engine/store/store_faults.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {
// The fault is set by a test on its own thread and called on the writer's: both under this lock.
std::mutex& FaultMutex() {
  static std::mutex m;
  return m;
}
std::function<bool()>& FaultHook() {
  static std::function<bool()> hook;
  return hook;
}
// False when a test's fault stops this write before its rename.
bool PassesFault() {
  std::function<bool()> hook;
  {
    std::lock_guard lock(FaultMutex());
    // Copied under the lock and called after it is released, so a hook may itself set or clear the
    // fault without deadlock.
    hook = FaultHook();
  }
  return !hook || hook();
}
}  // namespace

void SetStoreFaultBeforeRename(std::function<bool()> fault) {
  std::lock_guard lock(FaultMutex());
  FaultHook() = std::move(fault);
}

int FileOps::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileOps::Write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int FileOps::Fsync(int fd) { return ::fsync(fd); }
int FileOps::Close(int fd) { return ::close(fd); }
int FileOps::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileOps::Unlink(const char* path) { return ::unlink(path); }

FileOps& FileOps::Real() {
  static FileOps real;
  return real;
}

std::string WriteFileAtomicallyNow(const std::filesystem::path& file, const std::string& text, FileOps& ops) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  auto tmp = file;
  tmp += ".tmp-" + std::to_string(::getpid());

  int fd = ops.Open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fmt::format("cannot write {}: {}", tmp.string(), std::strerror(errno));
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ops.Write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string why = fmt::format("write to {} failed: {}", tmp.string(), std::strerror(errno));
      ops.Close(fd);
      ops.Unlink(tmp.c_str());
      return why;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Both results count: a close can report a write-back error the fsync did not.
  bool synced = ops.Fsync(fd) == 0;
  bool closed = ops.Close(fd) == 0;
  if (!synced || !closed) {
    std::string why = fmt::format("flush of {} failed: {}", tmp.string(), std::strerror(errno));
    ops.Unlink(tmp.c_str());
    return why;
  }
  if (!PassesFault()) {
    ops.Unlink(tmp.c_str());
    return fmt::format("write of {} interrupted before rename", file.string());
  }
  if (ops.Rename(tmp.c_str(), file.c_str()) != 0) {
    std::string why = fmt::format("cannot replace {}: {}", file.string(), std::strerror(errno));
    ops.Unlink(tmp.c_str());
    return why;
  }
  // The rename lives in the folder's own data: until the folder reaches the disk a power cut can
  // bring back the old file (or none). The new file is in place by now, so a failure here is
  // reported and the write tried again later, which does no harm.
  auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  int dirFd = ops.Open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dirFd < 0) return fmt::format("cannot open the folder {} to flush it: {}", dir.string(), std::strerror(errno));
  int dirSync = ops.Fsync(dirFd);
  int dirErrno = errno;
  ops.Close(dirFd);
  // Some file systems cannot flush a folder at all (EINVAL): nothing more can be done there.
  if (dirSync != 0 && dirErrno != EINVAL)
    return fmt::format("flush of the folder {} failed: {}", dir.string(), std::strerror(dirErrno));
  return {};
}

FileWriter::FileWriter(FileOps& ops) : _ops(ops), _thread([this] { Run(); }) {}

FileWriter::~FileWriter() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _changed.notify_all();
  _thread.join();
}

FileWriter::Ticket FileWriter::Write(const std::filesystem::path& file, std::string text) {
  Ticket ticket;
  {
    std::lock_guard lock(_mutex);
    ticket = ++_lastTicket;
    auto& f = _files[file.string()];
    // A file already waiting keeps its place in the queue. If tickets 1 and 2 arrive before the
    // thread takes the file, it is queued once, the second text is written, and finishing ticket 2
    // also answers ticket 1.
    if (!f.hasPending) _queue.push_back(file.string());
    f.pending = std::move(text);
    f.hasPending = true;
    f.lastTicket = ticket;
  }
  _changed.notify_all();
  return ticket;
}

void FileWriter::Run() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _changed.wait(lock, [this] { return _stopping || !_queue.empty(); });
    // Stopping still writes what is queued: nothing handed over is dropped.
    if (_queue.empty()) return;
    std::string key = std::move(_queue.front());
    _queue.pop_front();
    auto& f = _files[key];
    std::string text = std::move(f.pending);
    Ticket ticket = f.lastTicket;
    f.hasPending = false;
    lock.unlock();
    std::string why = WriteFileAtomicallyNow(key, text, _ops);
    lock.lock();
    auto& done = _files[key];
    done.doneTicket = ticket;
    done.ok = why.empty();
    done.error = std::move(why);
    _changed.notify_all();
  }
}

FileWriter::Outcome FileWriter::ResultLocked(const std::string& key, Ticket ticket) const {
  if (ticket == 0) return {true, true, {}};  // nothing was written
  auto it = _files.find(key);
  // Tickets only grow, so a finished ticket 5 also settles ticket 3 of the same file.
  if (it == _files.end() || it->second.doneTicket < ticket) return {};
  return {true, it->second.ok, it->second.error};
}

FileWriter::Outcome FileWriter::Result(const std::filesystem::path& file, Ticket ticket) const {
  std::lock_guard lock(_mutex);
  return ResultLocked(file.string(), ticket);
}

FileWriter::Outcome FileWriter::Wait(const std::filesystem::path& file, Ticket ticket) const {
  std::unique_lock lock(_mutex);
  const std::string key = file.string();
  _changed.wait(lock, [&] { return ResultLocked(key, ticket).done; });
  return ResultLocked(key, ticket);
}

void FileWriter::Flush() const {
  std::unique_lock lock(_mutex);
  std::vector<std::pair<std::string, Ticket>> targets;
  // The tickets are noted once, so a steady stream of later writes cannot keep this waiting
  // forever.
  for (auto& [key, f] : _files) targets.emplace_back(key, f.lastTicket);
  _changed.wait(lock, [&] {
    for (auto& [key, ticket] : targets)
      if (!ResultLocked(key, ticket).done) return false;
    return true;
  });
}

}  // namespace engine
