#pragma once
// The flat 2D layer drawn over the 3D views: filled rectangles and lines of text, in pixels of the
// drawable area with the origin at the top-left corner (the same space as engine::Input). Items
// are drawn in the order they were added, so later ones cover earlier ones.
#include "engine/view/camera.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAlign { Left, Center, Right };

struct OverlayItem {
  enum class Kind { Rect, Text };
  Kind kind = Kind::Rect;
  PixelRect rect;        // Rect: the area. Text: x, y is the anchor (see Overlay::AddText)
  glm::vec4 color{1.0f};  // RGBA 0..1, alpha blends
  std::string text;      // UTF-8; '\n' starts a new line
  float size = 0.0f;     // Text: line height in pixels
  TextAlign align = TextAlign::Left;
};

class Overlay {
 public:
  void AddRect(const PixelRect& rect, const glm::vec4& color);
  // `anchor` is the top of the first line: its left end, centre or right end by `align`. `size`
  // is the height of a line in pixels (capitals take about two thirds of it); 28 or more reads on a
  // phone held at arm's length.
  void AddText(const glm::vec2& anchor, float size, const glm::vec4& color, std::string_view text,
               TextAlign align = TextAlign::Left);

  const std::vector<OverlayItem>& Items() const { return _items; }
  bool Empty() const { return _items.empty(); }
  void Clear() { _items.clear(); }

 private:
  std::vector<OverlayItem> _items;
};

}  // namespace engine
