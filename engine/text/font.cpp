/*
 * Turns UTF-8 text into glyph rectangles, taken either from a TrueType font packed into an atlas
 * or from stb_easy_font's vector letters. File loading funnels through FromBytes, which fills the
 * atlas and Baked once; measuring and layout then only read them. Layout splits the text into
 * lines, aligns each by its measured width and has LayoutLine append the quads. Baked metrics stay
 * in pixels at the bake height and are scaled by size / bakeHeight on use. The built-in font has
 * no Baked, so code that reads it must test _builtIn first.
 */
#include "engine/text/font.h"

#include "engine/core/log.h"
#include "engine/resources/resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#include <stb/stb_easy_font.h>

namespace engine {

namespace {

// Covers first to first + count - 1: {32, 95} is code points 32 to 126.
struct Range {
  uint32_t first;
  int count;
};
// The game's Latin-script languages (Vietnamese included), Russian, and the punctuation and
// currency signs prices and labels use. Other scripts fall back to '?'.
constexpr Range kRanges[] = {
    {32, 95},      // ASCII
    {0xA0, 96},    // Latin-1
    {0x100, 128},  // Latin Extended-A
    {0x180, 208},  // Latin Extended-B (Vietnamese horned letters)
    {0x400, 256},  // Cyrillic
    {0x1E00, 256}, // Latin Extended Additional (Vietnamese tones)
    {0x2000, 112}, // General Punctuation: dashes, quotes, ellipsis, bullets
    {0x20A0, 32},  // Currency signs
};

// The built-in font draws capitals 7 units tall with descenders to about 10, a line every 12.
constexpr float kBuiltInLineHeight = 10.0f;
constexpr float kBuiltInLineAdvance = 12.0f;

// Returns at least one line: "" gives one empty line and "a\n" gives "a" and "", so Measure can
// subtract one from the count. The views point into the caller's text.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// The built-in font knows printable ASCII only.
std::string ToAscii(std::string_view line) {
  // One character per code point, not per byte: a two-byte letter becomes a single '?', which
  // keeps the width right.
  std::string out;
  for (uint32_t c : DecodeUtf8(line)) out.push_back(c >= 32 && c < 127 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace

// The baked side of a font, defined here so the stb types stay out of the header. An index from
// IndexOf is valid in both codepoints and chars, so the two must keep the same order and length.
struct Font::Baked {
  std::vector<uint8_t> ttf;
  std::vector<uint32_t> codepoints;     // ascending: what the font has of kRanges
  std::vector<stbtt_packedchar> chars;  // parallel to codepoints
  float bakeHeight = 0.0f;
  float ascent = 0.0f;       // pixels at bakeHeight
  float lineAdvance = 0.0f;  // pixels at bakeHeight

  // The binary search relies on codepoints being ascending, which holds because kRanges is listed
  // in ascending order without overlaps. Gives -1 when absent.
  int IndexOf(uint32_t codepoint) const {
    auto it = std::lower_bound(codepoints.begin(), codepoints.end(), codepoint);
    return it != codepoints.end() && *it == codepoint ? static_cast<int>(it - codepoints.begin()) : -1;
  }
  // FromBytes refuses a font without '?', so the result is a valid index and callers use it
  // unchecked.
  int IndexOrFallback(uint32_t codepoint) const {
    int i = IndexOf(codepoint);
    return i >= 0 ? i : IndexOf('?');
  }
};

// Both are defined here, where Baked is complete, because the unique_ptr member has to be able to
// delete it.
Font::Font() = default;
Font::~Font() = default;

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
  std::vector<uint32_t> out;
  // A code point takes at least one byte, so the byte count is an upper bound.
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    size_t extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0Fu;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07u;
    } else {
      // A continuation byte with no lead before it, or a byte of 0xF8 and above, cannot start a
      // sequence.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text fails here, before its absent bytes are read.
    bool ok = i + extra < n;
    for (size_t k = 1; ok && k <= extra; ++k) {
      const unsigned char cc = s[i + k];
      if ((cc & 0xC0) != 0x80) ok = false;
      // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
      // 0xE9.
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only the lead byte is skipped, so valid text after a broken sequence survives: E2 82 41
      // gives U+FFFD twice, then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& path, float bakeHeight) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Font: cannot read {}", path.string());
    return nullptr;
  }
  std::string ttf(std::istreambuf_iterator<char>(in), {});
  return FromBytes(std::move(ttf), path.filename().string(), bakeHeight);
}

std::shared_ptr<Font> Font::FromBytes(std::string ttf, const std::string& name, float bakeHeight) {
  const std::string path = name;  // what the messages below call the font
  auto baked = std::make_unique<Baked>();
  baked->ttf.assign(ttf.begin(), ttf.end());
  stbtt_fontinfo info;
  // Index 0 picks the first font of a collection; a negative offset means the bytes are not a
  // known font format.
  const int offset = stbtt_GetFontOffsetForIndex(baked->ttf.data(), 0);
  if (baked->ttf.size() < 12 || offset < 0 || !stbtt_InitFont(&info, baked->ttf.data(), offset)) {
    Log::Error("Font: {} is not a TrueType font", path);
    return nullptr;
  }
  // Also keeps the later divisions by bakeHeight away from zero: a request of 0 bakes at 8.
  bakeHeight = std::clamp(bakeHeight, 8.0f, 128.0f);
  baked->bakeHeight = bakeHeight;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, bakeHeight);
  baked->ascent = static_cast<float>(ascent) * scale;
  // descent is negative below the baseline, so subtracting it adds its depth. The scale maps
  // ascent - descent to bakeHeight, so a font with no gap advances exactly bakeHeight.
  baked->lineAdvance = static_cast<float>(ascent - descent + gap) * scale;

  // Only what the font really has: a code point it lacks would be packed as its "missing" box,
  // and we would rather show '?'.
  for (const auto& r : kRanges) {
    for (uint32_t c = r.first; c < r.first + static_cast<uint32_t>(r.count); ++c) {
      // Glyph index 0 is the font's "missing" glyph.
      if (stbtt_FindGlyphIndex(&info, static_cast<int>(c)) != 0) baked->codepoints.push_back(c);
    }
  }
  if (baked->IndexOf('?') < 0) {
    Log::Error("Font: {} has no '?' glyph to stand in for missing ones", path);
    return nullptr;
  }
  std::vector<int> wanted(baked->codepoints.begin(), baked->codepoints.end());
  baked->chars.assign(wanted.size(), stbtt_packedchar{});

  // The constructor is private, so make_shared cannot reach it.
  std::shared_ptr<Font> font(new Font());
  // Grow the atlas until every glyph fits; 64 px lines need 2048 x 2048 for these ranges.
  for (int side = 512; side <= 4096; side *= 2) {
    std::vector<uint8_t> pixels(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
    stbtt_pack_context pack;
    // One texel of padding keeps neighbouring glyphs from bleeding into each other when the atlas
    // is sampled with filtering.
    if (!stbtt_PackBegin(&pack, pixels.data(), side, side, 0, 1, nullptr)) break;
    stbtt_pack_range range{};
    range.font_size = bakeHeight;
    // With an explicit list stb packs these code points instead of a consecutive run, and fills
    // chars in the same order.
    range.array_of_unicode_codepoints = wanted.data();
    range.num_chars = static_cast<int>(wanted.size());
    range.chardata_for_range = baked->chars.data();
    // Zero when any glyph did not fit; the next, doubled side starts from a blank atlas and
    // overwrites chars. _atlas is set only on success, so an empty one below means failure.
    const int ok = stbtt_PackFontRanges(&pack, baked->ttf.data(), 0, &range, 1);
    stbtt_PackEnd(&pack);
    if (ok) {
      font->_atlas = std::move(pixels);
      font->_atlasSize = {side, side};
      break;
    }
  }
  if (font->_atlas.empty()) {
    Log::Error("Font: {} does not fit a 4096 x 4096 atlas at {} px", path, bakeHeight);
    return nullptr;
  }
  font->_name = name;
  font->_baked = std::move(baked);
  return font;
}

std::shared_ptr<Font> Font::BuiltIn() {
  std::shared_ptr<Font> font(new Font());
  font->_builtIn = true;
  font->_name = "built-in";
  return font;
}

std::shared_ptr<Font> Font::LoadDefault() {
  // Shipped bytes that do not parse also fall through to the system font, as FromBytes returns
  // null for them.
  if (auto shipped = Resources::TryLoadBytes(kShippedFont)) {
    if (auto font = FromBytes(std::move(*shipped), kShippedFont)) return font;
  }
  // Checked first so that a device without this file gets the warning below, not LoadFile's error.
  if (std::filesystem::exists(kDefaultPath)) {
    if (auto font = LoadFile(kDefaultPath)) return font;
  }
  Log::Warning("Font: {} is not available, text uses the built-in font", kDefaultPath);
  return BuiltIn();
}

float Font::LineAdvance(float size) const {
  // Ten units of the built-in font map to `size`, so size 20 advances 24 pixels.
  if (_builtIn) return size * kBuiltInLineAdvance / kBuiltInLineHeight;
  return size * _baked->lineAdvance / _baked->bakeHeight;
}

float Font::LineWidth(std::string_view line, float size) const {
  if (_builtIn) {
    std::string ascii = ToAscii(line);
    return static_cast<float>(stb_easy_font_width(ascii.data())) * size / kBuiltInLineHeight;
  }
  float width = 0.0f;
  for (uint32_t c : DecodeUtf8(line)) {
    // Adds up the same advances that move the pen in LayoutLine, so aligned text lands where it
    // was measured.
    width += _baked->chars[static_cast<size_t>(_baked->IndexOrFallback(c))].xadvance;
  }
  return width * size / _baked->bakeHeight;
}

// Three built-in lines at size 20 are 2 * 24 + 20 = 68 pixels tall.
glm::vec2 Font::Measure(std::string_view utf8, float size) const {
  float width = 0.0f;
  const auto lines = SplitLines(utf8);
  for (auto line : lines) width = std::max(width, LineWidth(line, size));
  // The last line is only as tall as a line; the gaps between lines are the font's.
  const float height = LineAdvance(size) * static_cast<float>(lines.size() - 1) + size;
  return {width, height};
}

void Font::LayoutLine(std::string_view line, glm::vec2 topLeft, float size,
                      std::vector<GlyphQuad>& out) const {
  if (_builtIn) {
    std::string ascii = ToAscii(line);
    if (ascii.empty()) return;
    // About 270 bytes a character by the library's own estimate; be generous.
    std::vector<char> buffer(ascii.size() * 400 + 64);
    const int quads = stb_easy_font_print(0, 0, ascii.data(), nullptr, buffer.data(),
                                          static_cast<int>(buffer.size()));
    const float scale = size / kBuiltInLineHeight;
    // Must match the 16-byte vertex stb_easy_font writes: three floats, then four colour bytes.
    struct Vertex {
      float x, y, z;
      unsigned char rgba[4];
    };
    const auto* v = reinterpret_cast<const Vertex*>(buffer.data());
    for (int q = 0; q < quads; ++q) {
      // The smallest and largest of the four corners give the rectangle, whatever order they come
      // in.
      glm::vec2 lo(v[q * 4].x, v[q * 4].y), hi = lo;
      for (int k = 1; k < 4; ++k) {
        lo = glm::min(lo, glm::vec2(v[q * 4 + k].x, v[q * 4 + k].y));
        hi = glm::max(hi, glm::vec2(v[q * 4 + k].x, v[q * 4 + k].y));
      }
      GlyphQuad g;
      g.p0 = topLeft + lo * scale;
      g.p1 = topLeft + hi * scale;
      g.solid = true;
      out.push_back(g);
    }
    return;
  }
  const float scale = size / _baked->bakeHeight;
  // The pen runs in bake pixels and is scaled only when a quad is stored. Starting y at the ascent
  // puts the baseline that far down, so topLeft is the line's top.
  float x = 0.0f, y = _baked->ascent;
  for (uint32_t c : DecodeUtf8(line)) {
    stbtt_aligned_quad q;
    // The last argument turns off rounding to whole pixels, which would be wrong before scaling.
    // The call also moves x past the glyph, so skipping an empty quad below keeps the space's
    // width.
    stbtt_GetPackedQuad(_baked->chars.data(), _atlasSize.x, _atlasSize.y,
                        _baked->IndexOrFallback(c), &x, &y, &q, 0);
    if (q.x1 <= q.x0 || q.y1 <= q.y0) continue;  // spaces
    GlyphQuad g;
    g.p0 = topLeft + glm::vec2(q.x0, q.y0) * scale;
    g.p1 = topLeft + glm::vec2(q.x1, q.y1) * scale;
    g.uv0 = {q.s0, q.t0};
    g.uv1 = {q.s1, q.t1};
    out.push_back(g);
  }
}

void Font::Layout(std::string_view utf8, const glm::vec2& anchor, float size, TextAlign align,
                  std::vector<GlyphQuad>& out) const {
  if (size <= 0.0f) return;
  glm::vec2 top = anchor;
  for (auto line : SplitLines(utf8)) {
    float x = anchor.x;
    if (align != TextAlign::Left) {
      const float w = LineWidth(line, size);
      x -= align == TextAlign::Center ? w * 0.5f : w;
    }
    LayoutLine(line, {x, top.y}, size, out);
    top.y += LineAdvance(size);
  }
}

}  // namespace engine
