#pragma once
// Where the game keeps what it writes: save.json, prefs.json and the service logs.
// $XDG_DATA_HOME/curbside, else ~/.local/share/curbside, unless `--data-dir` names another.
#include "engine/store/preferences.h"
#include "engine/store/save_store.h"

#include <filesystem>
#include <memory>

namespace engine {

class DataFolder {
 public:
  static std::filesystem::path DefaultPath();

  // Opens (creating if needed) the folder and loads both files. A World holds the one it saves
  // into (World::OpenData).
  static std::unique_ptr<DataFolder> Open(const std::filesystem::path& dir);

  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path File(const std::string& name) const { return _path / name; }
  SaveStore& Save() { return _save; }
  Preferences& Prefs() { return _prefs; }

 private:
  explicit DataFolder(std::filesystem::path dir);
  std::filesystem::path _path;
  SaveStore _save;
  Preferences _prefs;
};

}  // namespace engine
