#pragma once
// Shipped resources by path, relative to the assets folder ("levels/levels.json",
// "GameUI/UIGame"). Every read of a shipped file goes through the one reader set here: on the
// desktop a folder (the default, found below), on a phone the package's own reader
// (engine/platform/asset_package.h), in a test an in-memory table. Nothing else opens a shipped
// file by path, so a build whose assets live somewhere other than a folder needs nothing more.
//
// The desktop folder is found once, from where the program is and never from the working folder:
// the CURBSIDE_ASSETS variable, then assets/ beside the program, then the installed layout
// (<prefix>/bin/curbside with <prefix>/share/curbside), then the source tree, but only for a
// program still inside the build folder it was made in.
#include "engine/image/image.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Where shipped files come from. Paths are relative, '/'-separated and already checked (no "..",
// not absolute). A reader may be asked from more than one thread, so it keeps no unguarded state.
class AssetReader {
 public:
  virtual ~AssetReader() = default;
  // The file's bytes; nullopt when there is no such file. A file that exists but cannot be read
  // is logged by the reader and is nullopt too.
  virtual std::optional<std::string> Read(const std::string& path) const = 0;
  virtual bool Exists(const std::string& path) const = 0;
  // Every file below `folder` ("templates"), as paths relative to it, sorted. Packages that
  // cannot be listed return nothing; only the desktop data checker lists.
  virtual std::vector<std::string> List(const std::string& folder) const = 0;
  // Where the files are, for log lines ("/usr/share/curbside", "the package").
  virtual std::string Where() const = 0;
};

// The desktop's reader: files under a folder.
class FolderAssetReader : public AssetReader {
 public:
  explicit FolderAssetReader(std::filesystem::path root);
  std::optional<std::string> Read(const std::string& path) const override;
  bool Exists(const std::string& path) const override;
  std::vector<std::string> List(const std::string& folder) const override;
  std::string Where() const override { return _root.string(); }
  const std::filesystem::path& Root() const { return _root; }

 private:
  std::filesystem::path _root;
};

// Files held in memory: tests, and a build that embeds its data.
class MemoryAssetReader : public AssetReader {
 public:
  void Add(const std::string& path, std::string bytes) { _files[path] = std::move(bytes); }
  // Every file under `root`, read now.
  static std::shared_ptr<MemoryAssetReader> CopyOf(const std::filesystem::path& root);
  std::optional<std::string> Read(const std::string& path) const override;
  bool Exists(const std::string& path) const override { return _files.count(path) > 0; }
  std::vector<std::string> List(const std::string& folder) const override;
  std::string Where() const override { return "memory"; }
  size_t Reads() const { return _reads.load(); }

 private:
  std::map<std::string, std::string> _files;
  mutable std::atomic<size_t> _reads = 0;
};

class Resources {
 public:
  // The assets folder of the desktop reader; empty when another reader is set.
  static std::filesystem::path Root();
  // Why no assets were found, in one line; empty when the reader holds them. A program without
  // its assets says this and stops instead of running on an empty world.
  static const std::string& Problem();
  // Reads the folder `root` from now on.
  static void SetRoot(std::filesystem::path root);
  // Reads through `reader` from now on (null: back to the desktop folder, found again).
  static void SetReader(std::shared_ptr<AssetReader> reader);
  static std::shared_ptr<AssetReader> Reader();
  // Where the assets are, for log lines.
  static std::string Where();

  // True for a resource path that stays inside the assets: not absolute and no "..". Resource
  // names can come from data files.
  static bool Allowed(const std::string& path);
  // ".json" may be left off any of these names.
  static bool Exists(const std::string& path);
  // The file's bytes; nullopt (logged at error level) when missing.
  static std::optional<std::string> LoadBytes(const std::string& path);
  // The same, but a missing file is not an error (callers that try several names).
  static std::optional<std::string> TryLoadBytes(const std::string& path);
  static std::optional<std::string> LoadText(const std::string& path) { return LoadBytes(path); }
  // Parsed JSON; nullopt (logged with the file and the parser's message) when missing or broken.
  static std::optional<nlohmann::json> LoadJson(const std::string& path);
  // A picture (PNG) as RGBA; nullopt (logged) when missing or not a picture.
  static std::optional<Bitmap> LoadImage(const std::string& path);
  // Every file below `folder`, relative to it, sorted.
  static std::vector<std::string> List(const std::string& folder);
};

}  // namespace engine
