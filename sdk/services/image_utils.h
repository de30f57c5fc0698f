#pragma once
// Fitting downloaded pictures into a box. Sizes are computed in single precision and rounded half
// to even, as the game's picture pipeline does; no side ever becomes 0. Any thread.
#include "engine/image/image.h"

#include <memory>

namespace Tavrix {

class ImageUtils {
 public:
  using Texture = std::shared_ptr<const engine::Bitmap>;

  // The size `ResizeTextureMaxSize` scales a width x height picture to (before the multiples of 4).
  static glm::ivec2 FitSize(int width, int height, int maxWidth, int maxHeight);
  // Scales the picture down to fit maxWidth x maxHeight (both above 0; otherwise the size stays),
  // then as ResizeTexture.
  static Texture ResizeTextureMaxSize(const Texture& texture, int maxWidth, int maxHeight, bool isDivisibleBy4);
  // Scales to width x height, raised to multiples of 4 when `isDivisibleBy4`. The same size gives
  // back the source itself.
  static Texture ResizeTexture(const Texture& texture, int width, int height, bool isDivisibleBy4);
  // The next multiple of 4 (a multiple of 4 stays).
  static int GetDivisibleBy4(int size);
};

}  // namespace Tavrix
