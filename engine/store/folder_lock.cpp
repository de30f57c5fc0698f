#include "engine/store/folder_lock.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

std::unique_ptr<FolderLock> FolderLock::Acquire(const std::filesystem::path& dir, std::string& why) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  auto file = dir / ".lock";
  // O_NOFOLLOW: a link planted in the folder must not make the game create or lock another file.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    why = fmt::format("cannot make the lock file {}: {}", file.string(), std::strerror(errno));
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    why = err == EWOULDBLOCK ? fmt::format("another game is using the data folder {}", dir.string())
                             : fmt::format("cannot lock the data folder {}: {}", dir.string(), std::strerror(err));
    return nullptr;
  }
  return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

FolderLock::~FolderLock() {
  if (_fd >= 0) ::close(_fd);  // closing drops the lock
}

}  // namespace engine
