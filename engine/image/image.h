#pragma once
// An 8-bit RGBA picture in memory, rows top first, and reading/writing it as a file. Screenshots
// and the render tests go through here; no GL. Not called Image: that is the UI widget's name, and
// two classes of one name in one namespace break the program without a word from the linker.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, row 0 is the top

  bool Empty() const { return width <= 0 || height <= 0; }
  // Caller keeps 0 <= x < width, 0 <= y < height (y = 0 is the top row).
  glm::u8vec4 Pixel(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

// Writes a PNG; false (with a logged error) when the image is empty or the file cannot be written.
bool WritePng(const std::filesystem::path& path, const Bitmap& image);
// Reads a PNG (or another format stb_image knows) as RGBA; nothing (with a logged error) when the
// file is missing or not an image.
std::optional<Bitmap> ReadImageFile(const std::filesystem::path& path);

// Bytes from memory (a download), any thread. Decoding reads the header first: a picture of more
// than `maxPixels` pixels is refused without being decoded, so a small file that claims a huge
// size cannot take the memory. `error` says why nothing came back.
std::optional<Bitmap> DecodeImage(std::string_view bytes, std::string& error, int64_t maxPixels = 4096 * 4096);
// The picture's size from its header, without decoding it; nothing when it is not an image.
std::optional<glm::ivec2> ImageSize(std::string_view bytes);
// Encodes as PNG or JPEG (quality 1..100); empty on failure or for an empty picture.
std::string EncodePng(const Bitmap& image);
std::string EncodeJpeg(const Bitmap& image, int quality = 90);
// Scales to width x height (each at least 1) with a filter that averages what it shrinks.
Bitmap ResizeBitmap(const Bitmap& image, int width, int height);

}  // namespace engine
