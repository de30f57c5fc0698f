#pragma once
// What a canvas draws, as plain triangles: pixels of the drawable area (origin top-left, y down),
// a texture coordinate, a colour and what the coordinate samples (nothing, the font atlas or the
// batch's picture). Drawn in order with alpha blending.
//
// The triangles come in batches. A batch changes only where the picture or the clip rectangle
// changes: solid shapes and text fit into any batch (the font atlas is always at hand), so a
// screen whose images share one sheet is drawn in one call however many images it has.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class SpriteSheet;

enum class UiFill : uint8_t { Solid = 0, Glyph = 1, Picture = 2 };

struct UiVertex {
  float x = 0, y = 0;
  float u = -1, v = -1;
  uint8_t color[4] = {255, 255, 255, 255};
  UiFill fill = UiFill::Solid;
  uint8_t unused[3] = {0, 0, 0};
};

// A clip rectangle in pixels (min inclusive, max exclusive); `enabled` false clips nothing.
struct UiClip2D {
  bool enabled = false;
  glm::vec2 min{0.0f}, max{0.0f};
  bool operator==(const UiClip2D&) const = default;
};

struct UiBatch {
  size_t first = 0;  // first vertex
  size_t count = 0;  // vertices
  std::shared_ptr<const SpriteSheet> picture;  // sampled by UiFill::Picture vertices; may be null
  UiClip2D clip;
};

struct UiDrawList {
  std::vector<UiVertex> vertices;  // three a triangle
  std::vector<UiBatch> batches;    // cover `vertices` in order

  void Clear() {
    vertices.clear();
    batches.clear();
  }
  bool Empty() const { return vertices.empty(); }

  // Makes the batch that the next vertices go into sample `picture` (null: keeps the current
  // picture, as solid shapes and text need none) under `clip`; starts a new one only on a change.
  void Use(const std::shared_ptr<const SpriteSheet>& picture, const UiClip2D& clip) {
    if (!batches.empty()) {
      UiBatch& last = batches.back();
      bool fits = !picture || !last.picture || last.picture == picture;
      if (last.count == 0 || (fits && last.clip == clip)) {
        if (picture) last.picture = picture;
        last.clip = clip;
        return;
      }
    }
    UiBatch b;
    b.first = vertices.size();
    // Shapes and text carry the picture before them along: it saves the renderer a rebind.
    b.picture = picture ? picture : (batches.empty() ? nullptr : batches.back().picture);
    b.clip = clip;
    batches.push_back(std::move(b));
  }
  void Push(const UiVertex& v) {
    if (batches.empty()) batches.push_back(UiBatch{});
    vertices.push_back(v);
    ++batches.back().count;
  }
};

}  // namespace engine
