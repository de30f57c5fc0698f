#pragma once
// The platform's side of the shipped files and the data folder, the one place each is chosen.
// A phone keeps the assets inside its package, where only SDL's file reader (SDL_RWops) can reach
// them, and gives each application a private folder for its saves; the desktop reads the assets
// folder (engine/resources) and keeps saves under XDG_DATA_HOME.
#include "engine/resources/resources.h"

#include <filesystem>
#include <string>

namespace engine {

// Reads through SDL_RWFromFile: `prefix` + path. On a phone the prefix is empty and SDL reads
// from the package's assets; on the desktop it is a folder with a trailing '/'. The package
// cannot be listed, so List returns nothing.
class PackageAssetReader : public AssetReader {
 public:
  explicit PackageAssetReader(std::string prefix) : _prefix(std::move(prefix)) {}
  std::optional<std::string> Read(const std::string& path) const override;
  bool Exists(const std::string& path) const override;
  std::vector<std::string> List(const std::string& folder) const override;
  std::string Where() const override { return _prefix.empty() ? std::string("the package") : _prefix; }

 private:
  std::string _prefix;
};

// Points engine::Resources at the package on a phone; on the desktop leaves it on the folder it
// finds itself. Called once at start, before anything is read.
void UsePlatformAssets();

// Where save.json, prefs.json and the service logs go when --data-dir does not say: the
// application's internal storage on a phone, DataFolder::DefaultPath() on the desktop.
std::filesystem::path PlatformDataFolder();

}  // namespace engine
