#include "engine/resources/resources.h"

#include "engine/core/json_reader.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace engine {
namespace {
namespace fs = std::filesystem;

struct Located {
  fs::path root;
  std::string problem;  // empty when `root` holds the assets
};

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

// The reader in use and, for the desktop folder, what finding it came to. Swapped under the lock,
// read as a copy of the pointer, so a reader being replaced finishes the reads it has begun.
struct ReaderState {
  std::mutex mutex;
  std::shared_ptr<AssetReader> reader;
  std::string problem;
  bool found = false;
};

ReaderState& State() {
  static ReaderState state;
  return state;
}

// Finds the folder the first time anyone asks; the caller holds the lock.
void FindLocked(ReaderState& s) {
  if (s.found) return;
  s.found = true;
  Located located = Locate();
  std::error_code ec;
  located.root = fs::weakly_canonical(located.root, ec);
  if (located.problem.empty()) Log::Info("Resources: assets in {}", located.root.string());
  s.problem = std::move(located.problem);
  s.reader = std::make_shared<FolderAssetReader>(located.root);
}

// "levels/levels" -> "levels/levels.json" when only the longer name exists.
std::string WithExtension(const AssetReader& reader, const std::string& path) {
  if (reader.Exists(path)) return path;
  if (!fs::path(path).has_extension() && reader.Exists(path + ".json")) return path + ".json";
  return path;
}

std::optional<std::string> ReadFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}
}  // namespace

// ---- the desktop folder

FolderAssetReader::FolderAssetReader(std::filesystem::path root) : _root(std::move(root)) {}

std::optional<std::string> FolderAssetReader::Read(const std::string& path) const {
  const auto file = _root / path;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  auto bytes = ReadFileBytes(file);
  if (!bytes) Log::Error("Resources: cannot read {}", file.string());
  return bytes;
}

bool FolderAssetReader::Exists(const std::string& path) const {
  std::error_code ec;
  return fs::is_regular_file(_root / path, ec);
}

std::vector<std::string> FolderAssetReader::List(const std::string& folder) const {
  std::vector<std::string> files;
  const auto dir = _root / folder;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), dir, ec).generic_string());
  std::sort(files.begin(), files.end());
  return files;
}

// ---- in memory

std::shared_ptr<MemoryAssetReader> MemoryAssetReader::CopyOf(const std::filesystem::path& root) {
  auto reader = std::make_shared<MemoryAssetReader>();
  FolderAssetReader folder(root);
  for (const auto& path : folder.List(""))
    if (auto bytes = folder.Read(path)) reader->Add(path, std::move(*bytes));
  return reader;
}

std::optional<std::string> MemoryAssetReader::Read(const std::string& path) const {
  auto it = _files.find(path);
  if (it == _files.end()) return std::nullopt;
  ++_reads;
  return it->second;
}

std::vector<std::string> MemoryAssetReader::List(const std::string& folder) const {
  std::vector<std::string> files;
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (auto it = _files.lower_bound(prefix); it != _files.end() && it->first.starts_with(prefix); ++it)
    files.push_back(it->first.substr(prefix.size()));
  return files;
}

// ---- the one way in

std::filesystem::path Resources::Root() {
  auto folder = std::dynamic_pointer_cast<FolderAssetReader>(Reader());
  return folder ? folder->Root() : std::filesystem::path();
}

const std::string& Resources::Problem() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  FindLocked(s);
  return s.problem;
}

void Resources::SetRoot(std::filesystem::path root) {
  std::error_code ec;
  SetReader(std::make_shared<FolderAssetReader>(fs::weakly_canonical(root, ec)));
}

void Resources::SetReader(std::shared_ptr<AssetReader> reader) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.found = reader != nullptr;
  s.problem.clear();
  s.reader = std::move(reader);
}

std::shared_ptr<AssetReader> Resources::Reader() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  FindLocked(s);
  return s.reader;
}

std::string Resources::Where() { return Reader()->Where(); }

bool Resources::Allowed(const std::string& path) {
  fs::path rel(path);
  if (path.empty() || rel.is_absolute()) return false;
  for (auto& part : rel)
    if (part == "..") return false;
  return true;
}

bool Resources::Exists(const std::string& path) {
  if (!Allowed(path)) return false;
  auto reader = Reader();
  return reader->Exists(WithExtension(*reader, path));
}

std::optional<std::string> Resources::TryLoadBytes(const std::string& path) {
  if (!Allowed(path)) {
    Log::Error("Resources: \"{}\" is not a path inside the assets", path);
    return std::nullopt;
  }
  auto reader = Reader();
  return reader->Read(WithExtension(*reader, path));
}

std::optional<std::string> Resources::LoadBytes(const std::string& path) {
  auto bytes = TryLoadBytes(path);
  if (!bytes && Allowed(path)) Log::Error("Resources: \"{}\" not found in {}", path, Where());
  return bytes;
}

std::optional<nlohmann::json> Resources::LoadJson(const std::string& path) {
  auto text = LoadBytes(path);
  if (!text) return std::nullopt;
  auto read = ParseJson(*text);
  if (!read) {
    Log::Error("Resources: {} in {} is not valid JSON: {}", path, Where(), read.error);
    return std::nullopt;
  }
  return std::move(read.value);
}

std::optional<Bitmap> Resources::LoadImage(const std::string& path) {
  auto bytes = TryLoadBytes(path);
  if (!bytes) {
    if (Allowed(path)) Log::Error("Resources: picture \"{}\" not found in {}", path, Where());
    return std::nullopt;
  }
  std::string error;
  auto image = DecodeImage(*bytes, error);
  if (!image) Log::Error("Image: cannot read {}: {}", path, error);
  return image;
}

std::vector<std::string> Resources::List(const std::string& folder) {
  if (!folder.empty() && !Allowed(folder)) return {};
  return Reader()->List(folder);
}

}  // namespace engine
