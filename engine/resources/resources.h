#pragma once
// Shipped resources by path, relative to the assets folder ("levels/levels.json",
// "GameUI/UIGame"). The folder is found once, from where the program is and never from the working
// folder: the CURBSIDE_ASSETS variable, then assets/ beside the program, then the installed layout
// (<prefix>/bin/curbside with <prefix>/share/curbside), then the source tree, but only for a
// program still inside the build folder it was made in.
#include "engine/image/image.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class Resources {
 public:
  static const std::filesystem::path& Root();
  // Why no assets were found, in one line; empty when Root() holds them. A program without its
  // assets says this and stops instead of running on an empty world.
  static const std::string& Problem();
  static void SetRoot(std::filesystem::path root);
  // Resolves a resource path inside the assets folder. Paths that climb out of it ("..", absolute)
  // are refused: resource names can come from data files.
  static std::optional<std::filesystem::path> Resolve(const std::string& path);
  static bool Exists(const std::string& path);
  // The file's text; nullopt (logged at error level) when missing. ".json" may be left off.
  static std::optional<std::string> LoadText(const std::string& path);
  // Parsed JSON; nullopt (logged with the file and the parser's message) when missing or broken.
  static std::optional<nlohmann::json> LoadJson(const std::string& path);
  // A picture (PNG) as RGBA; nullopt (logged) when missing or not a picture.
  static std::optional<Bitmap> LoadImage(const std::string& path);
};

}  // namespace engine
