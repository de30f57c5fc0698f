#include "engine/store/data_folder.h"

#include "engine/core/log.h"

#include <cstdlib>
#include <signal.h>
#include <string>
#include <unistd.h>

namespace engine {
namespace {
// A write killed before its rename leaves "<file>.tmp-<pid>" behind (the file itself is whole).
// Removed at start unless that process still runs: a second copy of the game may be mid-write.
// A pid can be running and not be a game (pid 1 always runs, and pids are reused): with the
// folder's lock held (`exclusive`) no other game can be writing here, so every one is stale.
void RemoveLeftoverTemporaries(const std::filesystem::path& dir, bool exclusive) {
  std::error_code ec;
  for (auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    auto at = name.rfind(".tmp-");
    if (at == std::string::npos || !entry.is_regular_file(ec)) continue;
    std::string pidText = name.substr(at + 5);
    if (pidText.empty() || pidText.find_first_not_of("0123456789") != std::string::npos || pidText.size() > 9) continue;
    auto pid = static_cast<pid_t>(std::stol(pidText));
    if (!exclusive && pid != ::getpid() && ::kill(pid, 0) == 0) continue;
    std::filesystem::remove(entry.path(), ec);
    if (!ec) Log::Info("DataFolder: removed {} left by an interrupted save", name);
  }
}
}  // namespace

std::filesystem::path DataFolder::DefaultPath() {
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "curbside";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "curbside";
  return std::filesystem::current_path() / "curbside-data";
}

DataFolder::DataFolder(std::filesystem::path dir)
    : _path(std::move(dir)), _save(_path / "save.json"), _prefs(_path / "prefs.json") {
  _save.UseWriter(&_writer);
  _prefs.UseWriter(&_writer);
}

DataFolder::~DataFolder() { Flush(); }

void DataFolder::Poll(double now) {
  _prefs.SaveIfDirty(now);
  _save.Poll(now);
}

bool DataFolder::Flush() {
  // Both results are taken before they are combined, so failing preferences never keep the save
  // from being written.
  bool prefs = _prefs.SaveIfDirty();
  bool save = _save.Flush();
  return prefs && save;
}

std::unique_ptr<DataFolder> DataFolder::Open(const std::filesystem::path& dir, bool exclusive) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) Log::Error("DataFolder: cannot create {}: {}", dir.string(), ec.message());
  RemoveLeftoverTemporaries(dir, exclusive);
  std::unique_ptr<DataFolder> folder(new DataFolder(dir));
  folder->_save.Load();
  folder->_prefs.Load();
  return folder;
}

}  // namespace engine
