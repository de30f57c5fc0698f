#include "engine/image/image.h"

#include "engine/core/log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine {

bool WritePng(const std::filesystem::path& path, const Image& image) {
  const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
  if (image.Empty() || image.rgba.size() != expected) {
    Log::Error("Image: cannot write {}: the image is empty or its size is inconsistent",
               path.string());
    return false;
  }
  if (!stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                      image.width * 4)) {
    Log::Error("Image: cannot write {}", path.string());
    return false;
  }
  return true;
}

std::optional<Image> ReadImageFile(const std::filesystem::path& path) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    Log::Error("Image: cannot read {}: {}", path.string(), stbi_failure_reason());
    return std::nullopt;
  }
  Image image;
  image.width = w;
  image.height = h;
  image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace engine
