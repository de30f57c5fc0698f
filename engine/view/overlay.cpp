/*
 * Appends rectangles and text to one list of tagged records, whose order is the drawing order.
 */
#include "engine/view/overlay.h"

namespace engine {

void Overlay::AddRect(const PixelRect& rect, const glm::vec4& color) {
  OverlayItem item;
  item.kind = OverlayItem::Kind::Rect;
  item.rect = rect;
  item.color = color;
  _items.push_back(std::move(item));
}

void Overlay::AddText(const glm::vec2& anchor, float size, const glm::vec4& color,
                      std::string_view text, TextAlign align) {
  OverlayItem item;
  item.kind = OverlayItem::Kind::Text;
  // Only the anchor is stored; the width and height stay 0.
  item.rect = {anchor.x, anchor.y, 0.0f, 0.0f};
  item.color = color;
  // Copies the characters, so the item does not depend on the caller's buffer.
  item.text = std::string(text);
  item.size = size;
  item.align = align;
  _items.push_back(std::move(item));
}

}  // namespace engine
