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
  // `exclusive`: the caller holds the folder's FolderLock, so no other game writes here and every
  // temporary file left in it is stale.
  static std::unique_ptr<DataFolder> Open(const std::filesystem::path& dir, bool exclusive = false);
  // Writes what is still in flight.
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path File(const std::string& name) const { return _path / name; }
  SaveStore& Save() { return _save; }
  Preferences& Prefs() { return _prefs; }

  // Once a frame, at its end: hands changed preferences to the writer, learns the outcome of
  // earlier writes and retries failed ones every few seconds. `now`: unscaled seconds.
  void Poll(double now);
  // Returns once both files on disk hold everything in memory (or their writes failed, logged):
  // the application's pause and quit, and before anything reads the files behind the stores.
  bool Flush();
  // The thread both files are written on.
  FileWriter& Writer() { return _writer; }

 private:
  explicit DataFolder(std::filesystem::path dir);
  std::filesystem::path _path;
  FileWriter _writer;  // before the stores: it outlives them
  SaveStore _save;
  Preferences _prefs;
};

}  // namespace engine
