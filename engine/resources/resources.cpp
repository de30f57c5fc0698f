#include "engine/resources/resources.h"

#include "engine/core/json_reader.h"
#include "engine/core/log.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {
namespace {
namespace fs = std::filesystem;

struct Located {
  fs::path root;
  std::string problem;  // empty when `root` holds the assets
};

Located& Location() {
  static Located located;
  return located;
}

// A folder holds the assets when it has the level list: an empty or unrelated "assets" folder is
// not taken for them.
bool HoldsAssets(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "levels" / "levels.json", ec);
}

// True when `file` lies inside `dir` (both made absolute, links resolved).
bool Inside(const fs::path& file, const fs::path& dir) {
  std::error_code ec;
  auto f = fs::weakly_canonical(file, ec);
  auto d = fs::weakly_canonical(dir, ec);
  auto [end, _] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
  return end == d.end();
}

// The assets belong beside the program, never to the working folder: CURBSIDE_ASSETS, then
// assets/ next to the program, then the installed layout (<prefix>/bin and <prefix>/share/curbside),
// then the source tree, but only for a program still inside the build folder it was built in (a
// copied program does not quietly read a build tree that happens to exist).
Located Locate() {
  if (const char* env = std::getenv("CURBSIDE_ASSETS"); env && *env) {
    if (HoldsAssets(env)) return {env, {}};
    return {env, fmt::format("CURBSIDE_ASSETS names {}, which holds no game assets (no levels/levels.json)", env)};
  }
  std::error_code ec;
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {"assets", "cannot tell where the program is (/proc/self/exe): set CURBSIDE_ASSETS"};
  auto dir = exe.parent_path();
  std::vector<fs::path> looked{dir / "assets"};
#ifdef CURBSIDE_INSTALLED_ASSETS
  looked.push_back((dir / CURBSIDE_INSTALLED_ASSETS).lexically_normal());
#endif
#if defined(CURBSIDE_BINARY_DIR) && defined(CURBSIDE_SOURCE_DIR)
  if (Inside(exe, CURBSIDE_BINARY_DIR)) looked.push_back(fs::path(CURBSIDE_SOURCE_DIR) / "assets");
#endif
  for (auto& candidate : looked)
    if (HoldsAssets(candidate)) return {candidate, {}};
  std::string where;
  for (auto& candidate : looked) where += (where.empty() ? "" : ", ") + candidate.string();
  return {looked.front(), fmt::format("no game assets beside {} (looked in {}); install the game with cmake "
                                      "--install or set CURBSIDE_ASSETS",
                                      exe.string(), where)};
}

const Located& Find() {
  auto& located = Location();
  if (located.root.empty()) {
    located = Locate();
    std::error_code ec;
    located.root = fs::weakly_canonical(located.root, ec);
    if (located.problem.empty()) Log::Info("Resources: assets in {}", located.root.string());
  }
  return located;
}
}  // namespace

const std::filesystem::path& Resources::Root() { return Find().root; }

const std::string& Resources::Problem() { return Find().problem; }

void Resources::SetRoot(std::filesystem::path root) { Location() = {std::filesystem::weakly_canonical(root), {}}; }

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

std::optional<Bitmap> Resources::LoadImage(const std::string& path) {
  auto file = Resolve(path);
  if (!file) {
    Log::Error("Resources: picture \"{}\" not found under {}", path, Root().string());
    return std::nullopt;
  }
  return ReadImageFile(*file);
}

}  // namespace engine
