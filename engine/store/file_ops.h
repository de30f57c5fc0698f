#pragma once
// The file-system calls an atomic write makes, behind one small interface: the real ones for the
// game, and a test's own to see their order (a save is durable only if the file is flushed before
// the rename and the folder after it, which no read-back can show) or to make one of them fail.
// Implementations are called on the writer's thread.
#include <sys/types.h>

#include <cstddef>

namespace engine {

class FileOps {
 public:
  virtual ~FileOps() = default;
  // As the POSIX calls of the same names: -1 (with errno set) on failure.
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Write(int fd, const void* data, size_t size);
  virtual int Fsync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
  virtual int Unlink(const char* path);

  // The process's real calls.
  static FileOps& Real();
};

}  // namespace engine
