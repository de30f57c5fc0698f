/*
 * Turns a picture and a table of pixel rects into a read-only sheet of named sprites with ready
 * texture coordinates. Load reads the picture and, if there is one, the list beside it, then hands
 * both to Make, which checks and converts the rects; Find looks up the result by name. A broken
 * list fails the whole load, while a single bad rect costs only that sprite.
 */
#include "engine/ui/sprites.h"

#include "engine/core/log.h"
#include "engine/resources/resources.h"

#include <filesystem>

namespace engine {

std::shared_ptr<const SpriteSheet> SpriteSheet::Make(std::string name, Bitmap pixels, const std::map<std::string, Part>& sprites) {
  auto sheet = std::make_shared<SpriteSheet>();
  sheet->_name = std::move(name);
  sheet->_pixels = std::move(pixels);
  const glm::vec2 full(static_cast<float>(std::max(1, sheet->_pixels.width)), static_cast<float>(std::max(1, sheet->_pixels.height)));
  // Tests the map passed in, not the outcome: if rects were given but all are rejected below, the
  // sheet has no sprites at all, not even "".
  if (sprites.empty()) {
    Sprite whole;
    whole.size = glm::vec2(static_cast<float>(sheet->_pixels.width), static_cast<float>(sheet->_pixels.height));
    sheet->_sprites[""] = whole;
  }
  for (const auto& [spriteName, part] : sprites) {
    glm::ivec4 r = part.rect;
    if (r.x < 0 || r.y < 0 || r.z <= 0 || r.w <= 0 || r.x + r.z > sheet->_pixels.width || r.y + r.w > sheet->_pixels.height) {
      Log::Error("SpriteSheet: {}: sprite \"{}\" lies outside the {}x{} picture; left out", sheet->_name, spriteName,
                 sheet->_pixels.width, sheet->_pixels.height);
      continue;
    }
    Sprite s;
    // On a 64x32 picture, rect [16, 8, 32, 16] gives uv0 (0.25, 0.25) and uv1 (0.75, 0.75).
    s.uv0 = glm::vec2(r.x, r.y) / full;
    s.uv1 = glm::vec2(r.x + r.z, r.y + r.w) / full;
    s.size = glm::vec2(r.z, r.w);
    s.border = glm::max(part.border, glm::vec4(0.0f));
    sheet->_sprites[spriteName] = s;
  }
  return sheet;
}

std::shared_ptr<const SpriteSheet> SpriteSheet::Load(const std::string& path) {
  auto pixels = Resources::LoadImage(path);
  if (!pixels) return nullptr;
  std::map<std::string, Part> parts;
  std::string listPath = std::filesystem::path(path).replace_extension(".json").string();
  if (Resources::Exists(listPath)) {
    auto list = Resources::LoadJson(listPath);
    if (!list) return nullptr;
    // at() and get() throw on a missing key, a short array or a wrong type, so one bad entry drops
    // the whole list.
    try {
      for (auto& [name, entry] : list->at("sprites").items()) {
        Part p;
        auto& r = entry.at("rect");
        p.rect = {r.at(0).get<int>(), r.at(1).get<int>(), r.at(2).get<int>(), r.at(3).get<int>()};
        if (auto b = entry.find("border"); b != entry.end())
          p.border = {b->at(0).get<float>(), b->at(1).get<float>(), b->at(2).get<float>(), b->at(3).get<float>()};
        parts[name] = p;
      }
    } catch (const std::exception& e) {
      Log::Error("SpriteSheet: {}: the sprite list is broken: {}", listPath, e.what());
      return nullptr;
    }
    // Only a warning: Make turns the empty map into the whole-picture sprite.
    if (parts.empty()) Log::Warning("SpriteSheet: {} lists no sprites", listPath);
  }
  return Make(path, std::move(*pixels), parts);
}

const Sprite* SpriteSheet::Find(const std::string& sprite) const {
  auto it = _sprites.find(sprite);
  return it == _sprites.end() ? nullptr : &it->second;
}

}  // namespace engine
