#include "engine/store/data_folder.h"

#include "engine/core/log.h"

#include <cstdlib>

namespace engine {
std::filesystem::path DataFolder::DefaultPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "curbside";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "curbside";
  return std::filesystem::current_path() / "curbside-data";
}

DataFolder::DataFolder(std::filesystem::path dir)
    : _path(std::move(dir)), _save(_path / "save.json"), _prefs(_path / "prefs.json") {}

std::unique_ptr<DataFolder> DataFolder::Open(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) Log::Error("DataFolder: cannot create {}: {}", dir.string(), ec.message());
  std::unique_ptr<DataFolder> folder(new DataFolder(dir));
  folder->_save.Load();
  folder->_prefs.Load();
  return folder;
}

}  // namespace engine
