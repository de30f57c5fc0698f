/*
 * Checks the address, spawns the launcher with the caller's environment and returns, leaving a
 * detached thread to collect the exit status.
 */
#include "engine/platform/url_opener.h"

#include "engine/core/log.h"
#include "engine/net/http.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace engine {

bool OpenUrlInBrowser(const std::string& url) {
  if (!net::Http::IsHttpUrl(url)) {
    Log::Error("OpenUrlInBrowser: refusing \"{}\": not an http or https address", net::Http::ForLog(url));
    return false;
  }
  std::string program = "xdg-open";
  std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so the failure message is built from rc and not
  // from errno.
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Log::Error("OpenUrlInBrowser: cannot start xdg-open: {}", std::strerror(rc));
    return false;
  }
  // The launcher returns once the browser has the address; reap it without holding the caller.
  std::thread([pid] {
    // waitpid is retried when a signal interrupts it; otherwise the finished child would stay a
    // zombie.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  Log::Info("OpenUrlInBrowser: opened {}", net::Http::ForLog(url));
  return true;
}

}  // namespace engine
