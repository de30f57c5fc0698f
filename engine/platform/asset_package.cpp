/*
 * Reads shipped files through SDL's file layer and, by compile-time platform checks, chooses the
 * asset reader and the save folder for the running platform.
 */
#include "engine/platform/asset_package.h"

#include "engine/core/log.h"
#include "engine/store/data_folder.h"

#include <SDL2/SDL.h>

#if defined(__ANDROID__)
#include <SDL2/SDL_system.h>
#endif

namespace engine {

std::optional<std::string> PackageAssetReader::Read(const std::string& path) const {
  SDL_RWops* rw = SDL_RWFromFile((_prefix + path).c_str(), "rb");
  if (!rw) return std::nullopt;
  std::string bytes;
  const Sint64 size = SDL_RWsize(rw);
  if (size > 0) bytes.reserve(static_cast<size_t>(size));
  char block[16384];
  // SDL_RWread returns 0 both at the end and on an error, so only the size comparison below can
  // tell a truncated file from a whole one. A negative size means unknown and skips that check.
  size_t got = 0;
  while ((got = SDL_RWread(rw, block, 1, sizeof block)) > 0) bytes.append(block, got);
  const bool short_read = size >= 0 && bytes.size() != static_cast<size_t>(size);
  SDL_RWclose(rw);
  if (short_read) {
    Log::Error("Resources: {} in {} read short ({} of {} bytes)", path, Where(), bytes.size(), size);
    return std::nullopt;
  }
  return bytes;
}

bool PackageAssetReader::Exists(const std::string& path) const {
  SDL_RWops* rw = SDL_RWFromFile((_prefix + path).c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

std::vector<std::string> PackageAssetReader::List(const std::string&) const { return {}; }

void UsePlatformAssets() {
#if defined(__ANDROID__)
  Resources::SetReader(std::make_shared<PackageAssetReader>(""));
#endif
}

std::filesystem::path PlatformDataFolder() {
#if defined(__ANDROID__)
  if (const char* internal = SDL_AndroidGetInternalStoragePath()) return internal;
  // Without internal storage, control falls through to the desktop default instead of failing.
  Log::Error("DataFolder: no internal storage path ({}); saving beside the program", SDL_GetError());
#endif
  return DataFolder::DefaultPath();
}

}  // namespace engine
