#include "engine/store/data_folder.h"

#include "engine/core/log.h"

#include <cstdlib>
#include <stdexcept>

namespace engine {
namespace {
std::unique_ptr<DataFolder>& CurrentFolder() {
  static std::unique_ptr<DataFolder> folder;
  return folder;
}
}  // namespace

std::filesystem::path DataFolder::DefaultPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "curbside";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "curbside";
  return std::filesystem::current_path() / "curbside-data";
}

DataFolder::DataFolder(std::filesystem::path dir)
    : _path(std::move(dir)), _save(_path / "save.json"), _prefs(_path / "prefs.json") {}

DataFolder& DataFolder::Open(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) Log::Error("DataFolder: cannot create {}: {}", dir.string(), ec.message());
  CurrentFolder().reset(new DataFolder(dir));
  CurrentFolder()->_save.Load();
  CurrentFolder()->_prefs.Load();
  return *CurrentFolder();
}

DataFolder& DataFolder::Current() {
  if (!CurrentFolder()) throw std::logic_error("DataFolder::Current before DataFolder::Open");
  return *CurrentFolder();
}

bool DataFolder::IsOpen() { return CurrentFolder() != nullptr; }
void DataFolder::Close() { CurrentFolder().reset(); }

}  // namespace engine
