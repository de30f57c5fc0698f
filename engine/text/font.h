#pragma once
// Text for the overlay: a TrueType font baked once into a coverage atlas, and the layout of UTF-8
// lines into glyph rectangles. No GL: the UI measures text with the same Font the renderer draws
// with, so layout in a headless test matches the screen.
//
// A built-in blocky vector font is the fallback when no font file can be read, so text never
// silently disappears.
#include "engine/view/overlay.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One rectangle to draw, in pixels with the origin top-left. Atlas glyphs sample uv0..uv1 (0..1
// of the atlas); solid rectangles (the built-in font) have no texture.
struct GlyphQuad {
  glm::vec2 p0{0.0f};
  glm::vec2 p1{0.0f};
  glm::vec2 uv0{0.0f};
  glm::vec2 uv1{0.0f};
  bool solid = false;
};

class Font {
 public:
  // DejaVu Sans from the system font package (scripts/setup installs it).
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kShippedFont = "fonts/default.ttf";

  // Bakes the Latin scripts (Vietnamese included), Cyrillic, punctuation and currency signs at
  // `bakeHeight` pixels a line (text drawn larger than that gets soft). Null, with a logged error, when the file cannot be read or is not a font.
  static std::shared_ptr<Font> LoadFile(const std::filesystem::path& path, float bakeHeight = 64.0f);
  // The same from a font file's bytes; `name` is for log lines.
  static std::shared_ptr<Font> FromBytes(std::string ttf, const std::string& name, float bakeHeight = 64.0f);
  static std::shared_ptr<Font> BuiltIn();
  // A font shipped with the game (kShippedFont in the assets, which a phone build must carry: it
  // has no system font folder), else kDefaultPath, else the built-in font with a logged warning.
  static std::shared_ptr<Font> LoadDefault();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool IsBuiltIn() const { return _builtIn; }
  const std::string& Name() const { return _name; }
  // One byte of coverage a texel, rows top first; empty for the built-in font.
  const std::vector<uint8_t>& AtlasPixels() const { return _atlas; }
  glm::ivec2 AtlasSize() const { return _atlasSize; }

  // Distance from one line's top to the next for text of line height `size` pixels.
  float LineAdvance(float size) const;
  // Width of the widest line and height of all lines, in pixels.
  glm::vec2 Measure(std::string_view utf8, float size) const;
  // Appends the quads of `utf8` with each line placed by `align` against `anchor` (the top of the
  // first line: its left end, centre or right end). Characters the font lacks draw as '?'.
  void Layout(std::string_view utf8, const glm::vec2& anchor, float size, TextAlign align,
              std::vector<GlyphQuad>& out) const;

 private:
  Font();
  struct Baked;
  float LineWidth(std::string_view line, float size) const;
  void LayoutLine(std::string_view line, glm::vec2 topLeft, float size,
                  std::vector<GlyphQuad>& out) const;

  bool _builtIn = false;
  std::string _name;
  std::vector<uint8_t> _atlas;
  glm::ivec2 _atlasSize{0};
  std::unique_ptr<Baked> _baked;
};

// Decodes UTF-8; a malformed byte yields U+FFFD and decoding resumes at the next byte.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace engine
