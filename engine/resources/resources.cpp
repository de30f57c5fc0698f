#include "engine/resources/resources.h"

#include "engine/core/json_reader.h"
#include "engine/core/log.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {
namespace {
std::filesystem::path& RootRef() {
  static std::filesystem::path root;
  return root;
}

std::filesystem::path FindRoot() {
  if (const char* env = std::getenv("CURBSIDE_ASSETS"); env && *env) return env;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      if (std::filesystem::is_directory(dir / "assets", ec)) return dir / "assets";
    }
  }
#ifdef CURBSIDE_SOURCE_DIR
  return std::filesystem::path(CURBSIDE_SOURCE_DIR) / "assets";
#else
  return std::filesystem::current_path() / "assets";
#endif
}
}  // namespace

const std::filesystem::path& Resources::Root() {
  if (RootRef().empty()) RootRef() = std::filesystem::weakly_canonical(FindRoot());
  return RootRef();
}

void Resources::SetRoot(std::filesystem::path root) { RootRef() = std::filesystem::weakly_canonical(root); }

std::optional<std::filesystem::path> Resources::Resolve(const std::string& path) {
  std::filesystem::path rel(path);
  if (rel.is_absolute()) return std::nullopt;
  for (auto& part : rel)
    if (part == "..") return std::nullopt;
  auto full = Root() / rel;
  std::error_code ec;
  if (std::filesystem::is_regular_file(full, ec)) return full;
  if (!rel.has_extension()) {
    auto withJson = full;
    withJson += ".json";
    if (std::filesystem::is_regular_file(withJson, ec)) return withJson;
  }
  return std::nullopt;
}

bool Resources::Exists(const std::string& path) { return Resolve(path).has_value(); }

std::optional<std::string> Resources::LoadText(const std::string& path) {
  auto file = Resolve(path);
  if (!file) {
    Log::Error("Resources: \"{}\" not found under {}", path, Root().string());
    return std::nullopt;
  }
  std::ifstream in(*file, std::ios::binary);
  if (!in) {
    Log::Error("Resources: cannot read {}", file->string());
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::optional<nlohmann::json> Resources::LoadJson(const std::string& path) {
  auto file = Resolve(path);
  if (!file) {
    Log::Error("Resources: \"{}\" not found under {}", path, Root().string());
    return std::nullopt;
  }
  auto read = ReadJsonFile(*file);
  if (!read) {
    Log::Error("Resources: {} is not valid JSON: {}", file->string(), read.missing ? "file vanished" : read.error);
    return std::nullopt;
  }
  return std::move(read.value);
}

}  // namespace engine
