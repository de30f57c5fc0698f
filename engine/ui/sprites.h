#pragma once
// Pictures for the UI: a PNG from the shipped resources and the named parts ("sprites") cut from
// it. A screen keeps its pictures on one sheet, so all of its images draw in one batch.
//
// The parts are listed beside the picture, in a file of the same name ending in ".json":
//
//   { "sprites": { "settings": { "rect": [x, y, w, h], "border": [left, bottom, right, top] } } }
//
// Rects are pixels of the picture, origin top-left. The border (pixels, optional) is what a
// sliced image keeps unstretched at its edges. A picture without that file is one sprite, named
// "" (the whole picture). No GL: the renderer uploads the pixels when it first draws them.
#include "engine/image/image.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>

namespace engine {

struct Sprite {
  glm::vec2 uv0{0.0f}, uv1{1.0f};  // 0..1 of the picture, v down (row 0 is the top)
  glm::vec2 size{0.0f};            // pixels
  glm::vec4 border{0.0f};          // left, bottom, right, top, pixels
};

class SpriteSheet {
 public:
  // The picture at resource `path` and its parts; null (logged) when the picture cannot be read or
  // its list is broken.
  static std::shared_ptr<const SpriteSheet> Load(const std::string& path);
  // A sheet made in memory (tests, generated pictures), one part per entry of `sprites` (rects in
  // pixels); an empty map makes the whole picture the sprite "".
  struct Part {
    glm::ivec4 rect{0};
    glm::vec4 border{0.0f};
  };
  static std::shared_ptr<const SpriteSheet> Make(std::string name, Bitmap pixels, const std::map<std::string, Part>& sprites = {});

  const std::string& Name() const { return _name; }
  const Bitmap& Pixels() const { return _pixels; }
  // The part named `sprite`, or null.
  const Sprite* Find(const std::string& sprite) const;
  const std::map<std::string, Sprite>& Sprites() const { return _sprites; }

 private:
  std::string _name;
  Bitmap _pixels;
  std::map<std::string, Sprite> _sprites;
};

}  // namespace engine
