#pragma once
// One game at a time on a data folder: two would write the same save and preferences, and the
// last writer would silently win. The lock is advisory (flock on "<folder>/.lock"), so the kernel
// drops it when the process ends however it ends, and a killed game never leaves it stuck.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class FolderLock {
 public:
  // Takes the folder's lock without waiting (the folder is made if needed). Null when another
  // process (or another lock in this one) holds it, or the lock file cannot be made; `why` says
  // which, in words for the player.
  static std::unique_ptr<FolderLock> Acquire(const std::filesystem::path& dir, std::string& why);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  explicit FolderLock(int fd) : _fd(fd) {}
  int _fd = -1;
};

}  // namespace engine
