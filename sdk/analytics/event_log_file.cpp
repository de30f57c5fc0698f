#include "sdk/analytics/event_log_file.h"

#include "sdk/core/backend_clock.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tavrix {

EventLogFile::~EventLogFile() {
  if (_fd >= 0) ::close(_fd);
}

namespace {
// Opens for appending without ever waiting: O_NONBLOCK makes a FIFO without a reader fail at once
// (and one with a reader is refused below), O_NOFOLLOW keeps a link from pointing the log at
// another file.
int OpenRegularForAppend(const std::filesystem::path& file, std::string& why) {
  int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = "not a regular file";
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}
}  // namespace

void EventLogFile::Write(const nlohmann::ordered_json& record) {
  nlohmann::ordered_json line;
  line["t"] = std::round(BackendClock::Now() * 1000.0) / 1000.0;
  for (auto& [key, value] : record.items()) line[key] = value;
  // Replace, never throw, on text that is not UTF-8: a bad parameter must not lose the line.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  text += '\n';
  std::lock_guard lock(_mutex);
  if (_failed) return;
  if (_fd < 0) {
    std::string why;
    _fd = OpenRegularForAppend(_file, why);
    if (_fd < 0) {
      _failed = true;
      TavrixLogger::LogError(
          fmt::format("EventLogFile: cannot write {} ({}); analytics records are not kept", _file.string(), why));
      return;
    }
  }
  // One write a line, appended: a killed run keeps every line it wrote, whole.
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(_fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      _failed = true;
      TavrixLogger::LogError(fmt::format("EventLogFile: writing {} failed ({}); analytics records are not kept",
                                         _file.string(), std::strerror(errno)));
      return;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace Tavrix
