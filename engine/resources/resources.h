#pragma once
// Shipped resources by path, relative to the assets folder ("levels/levels.json",
// "GameUI/UIGame"). The folder is found once: the CURBSIDE_ASSETS variable, then assets/ next to
// the executable's folder, then the source tree the build came from.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class Resources {
 public:
  static const std::filesystem::path& Root();
  static void SetRoot(std::filesystem::path root);
  // Resolves a resource path inside the assets folder. Paths that climb out of it ("..", absolute)
  // are refused: resource names can come from data files.
  static std::optional<std::filesystem::path> Resolve(const std::string& path);
  static bool Exists(const std::string& path);
  // The file's text; nullopt (logged at error level) when missing. ".json" may be left off.
  static std::optional<std::string> LoadText(const std::string& path);
  // Parsed JSON; nullopt (logged with the file and the parser's message) when missing or broken.
  static std::optional<nlohmann::json> LoadJson(const std::string& path);
};

}  // namespace engine
