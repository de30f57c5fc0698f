/*
 * Computes a target size that keeps the picture's proportions, optionally raises the sides to
 * multiples of 4, and resamples only if the size changes. ResizeTextureMaxSize chains FitSize and
 * ResizeTexture; a null picture comes back as null.
 */
#include "sdk/services/image_utils.h"

#include <algorithm>
#include <cmath>

namespace Tavrix {

// For 6 the remainder is 2, so 6 + (4 - 2) = 8.
int ImageUtils::GetDivisibleBy4(int size) { return size % 4 == 0 ? size : size + (4 - size % 4); }

glm::ivec2 ImageUtils::FitSize(int width, int height, int maxWidth, int maxHeight) {
  if (maxWidth <= 0 || maxHeight <= 0 || (width <= maxWidth && height <= maxHeight)) return {width, height};
  // The tighter side decides: 1000 x 500 into 256 x 256 gives min(0.256, 0.512), so 256 x 128.
  const float s = std::min(static_cast<float>(maxWidth) / static_cast<float>(width),
                           static_cast<float>(maxHeight) / static_cast<float>(height));
  // nearbyint under the default rounding mode rounds halves to the even neighbour. A very flat
  // picture (1000 x 3 into 128 x 128) would round a side to 0: each side keeps at least 1 pixel.
  const int w = static_cast<int>(std::nearbyint(s * static_cast<float>(width)));
  const int h = static_cast<int>(std::nearbyint(s * static_cast<float>(height)));
  return {std::max(1, w), std::max(1, h)};
}

ImageUtils::Texture ImageUtils::ResizeTextureMaxSize(const Texture& texture, int maxWidth, int maxHeight,
                                                     bool isDivisibleBy4) {
  if (!texture) return texture;
  auto size = FitSize(texture->width, texture->height, maxWidth, maxHeight);
  return ResizeTexture(texture, size.x, size.y, isDivisibleBy4);
}

ImageUtils::Texture ImageUtils::ResizeTexture(const Texture& texture, int width, int height, bool isDivisibleBy4) {
  if (!texture) return texture;
  width = std::max(1, width);
  height = std::max(1, height);
  // Raising comes after fitting and may pass the box by up to 3 pixels: 250 x 125 becomes 252 x
  // 128.
  if (isDivisibleBy4) {
    width = GetDivisibleBy4(width);
    height = GetDivisibleBy4(height);
  }
  if (width == texture->width && height == texture->height) return texture;
  auto resized = engine::ResizeBitmap(*texture, width, height);
  // A failed resize falls back to the source picture.
  if (resized.Empty()) return texture;
  return std::make_shared<const engine::Bitmap>(std::move(resized));
}

}  // namespace Tavrix
