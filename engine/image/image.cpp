/*
 * Turns bitmaps into PNG or JPEG bytes and back through the stb libraries, and scales them.
 * Encoding first checks that the pixel buffer matches the stated size, then stb hands its output
 * to a callback that appends it to a string; WritePng stores that string in a file. Both decoders
 * ask stb for four channels and pass its buffer to TakeStbPixels. The file functions log their
 * failures, DecodeImage fills its error string, and the others just return an empty result.
 */
#include "engine/image/image.h"

#include "engine/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
// stb's SSE2 paths pass shift counts through inline functions, which GCC accepts only when it
// folds them: an unoptimised (Debug) build stops with "the last argument must be an 8-bit
// immediate". They speed up JPEG decoding only; the game's images are small PNGs.
#define STBI_NO_SIMD
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

#include <algorithm>
#include <climits>

namespace engine {

bool WritePng(const std::filesystem::path& path, const Bitmap& image) {
  // Widened to size_t before multiplying, so a large picture does not overflow int.
  const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
  if (image.Empty() || image.rgba.size() != expected) {
    Log::Error("Image: cannot write {}: the image is empty or its size is inconsistent",
               path.string());
    return false;
  }
  // Encoded in memory and written here: stb's own file writer does not report a failed write or
  // close (a full disk), which would pass for a saved screenshot.
  std::string bytes;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  // The last argument is the row stride in bytes: rows are packed, so a 100 pixel wide picture has
  // 400.
  if (!stbi_write_png_to_func(append, &bytes, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    Log::Error("Image: cannot encode {}", path.string());
    return false;
  }
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) {
    Log::Error("Image: cannot write {}: {}", path.string(), std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The flush forces buffered bytes out, so a full disk shows up here. The call stands left of `&&
  // ok` so that it runs even after a short write; the same order below makes sure the file is
  // closed.
  ok = std::fflush(f) == 0 && ok;
  // Saved before fclose, which may overwrite errno with its own result.
  int err = errno;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    Log::Error("Image: cannot write {}: {}", path.string(), std::strerror(err ? err : errno));
    return false;
  }
  return true;
}

namespace {
// Copies what stb decoded (four channels) into a bitmap and frees stb's buffer.
Bitmap TakeStbPixels(stbi_uc* pixels, int w, int h) {
  Bitmap image;
  image.width = w;
  image.height = h;
  // The count is in bytes, four per pixel; stb's buffer can be freed once assign has copied it.
  image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return image;
}
}  // namespace

std::optional<Bitmap> ReadImageFile(const std::filesystem::path& path) {
  int w = 0, h = 0, channels = 0;
  // `channels` receives the file's own count and is not used: the final 4 makes stb expand a grey
  // or RGB picture to RGBA.
  stbi_uc* pixels = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    Log::Error("Image: cannot read {}: {}", path.string(), stbi_failure_reason());
    return std::nullopt;
  }
  return TakeStbPixels(pixels, w, h);
}

namespace {

void AppendTo(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// stb gets only a pointer and the dimensions, so a short buffer would be read past its end. A 2 x
// 3 picture needs exactly 24 bytes. Empty() must be tested too: -1 x -1 wraps to 1 in size_t and
// would match a 4 byte buffer.
bool Consistent(const Bitmap& image) {
  return !image.Empty() && image.rgba.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
}

}  // namespace

std::optional<glm::ivec2> ImageSize(std::string_view bytes) {
  // stb takes the length as an int. DecodeImage relies on this check for its own cast.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h,
                             &channels))
    return std::nullopt;
  return glm::ivec2(w, h);
}

std::optional<Bitmap> DecodeImage(std::string_view bytes, std::string& error, int64_t maxPixels) {
  auto size = ImageSize(bytes);
  if (!size || size->x <= 0 || size->y <= 0) {
    error = "not an image";
    return std::nullopt;
  }
  // Multiplied in 64 bits: 65536 x 65536 would overflow an int. A picture of exactly maxPixels
  // passes; with the default of 16777216, 5000 x 4000 is refused.
  if (static_cast<int64_t>(size->x) * size->y > maxPixels) {
    error = "the image claims " + std::to_string(size->x) + " x " + std::to_string(size->y) + " pixels, more than " +
            std::to_string(maxPixels);
    return std::nullopt;
  }
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                          &w, &h, &channels, 4);
  if (!pixels) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
    return std::nullopt;
  }
  return TakeStbPixels(pixels, w, h);
}

std::string EncodePng(const Bitmap& image) {
  std::string bytes;
  if (!Consistent(image) ||
      !stbi_write_png_to_func(AppendTo, &bytes, image.width, image.height, 4, image.rgba.data(), image.width * 4))
    return {};
  return bytes;
}

std::string EncodeJpeg(const Bitmap& image, int quality) {
  std::string bytes;
  // JPEG has no alpha, so stb drops the fourth channel. A quality of 0 becomes 1, and 150 becomes
  // 100.
  if (!Consistent(image) ||
      !stbi_write_jpg_to_func(AppendTo, &bytes, image.width, image.height, 4, image.rgba.data(), std::clamp(quality, 1, 100)))
    return {};
  return bytes;
}

Bitmap ResizeBitmap(const Bitmap& image, int width, int height) {
  Bitmap out;
  if (!Consistent(image)) return out;
  out.width = std::max(1, width);
  out.height = std::max(1, height);
  out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
  // The zero strides tell stb that rows are packed without padding in both buffers.
  if (!stbir_resize_uint8(image.rgba.data(), image.width, image.height, 0, out.rgba.data(), out.width, out.height, 0, 4))
    return Bitmap{};
  return out;
}

}  // namespace engine
