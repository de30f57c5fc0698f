/*
 * Checks text from bytes to quads: UTF-8 decoding, loading a font, measuring a string and laying
 * it out. The shipped TrueType font and the built-in one go through the same layout checks, since
 * callers may get either. Measure and Layout are compared with each other rather than with fixed
 * pixel values, so the tests hold for both fonts.
 */
#include "engine/core/log.h"
#include "engine/text/font.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

using engine::Font;
using engine::GlyphQuad;
using engine::TextAlign;

namespace {
// Starts inside out so that the first quad replaces both corners. With no quads it stays that way,
// so callers must check for an empty list first.
struct QuadBox {
  glm::vec2 lo{1e9f}, hi{-1e9f};
};
QuadBox Extent(const std::vector<GlyphQuad>& quads) {
  QuadBox b;
  for (const auto& q : quads) {
    b.lo = glm::min(b.lo, q.p0);
    b.hi = glm::max(b.hi, q.p1);
  }
  return b;
}
}  // namespace

TEST(Font, DecodesUtf8AndReplacesMalformedBytes) {
  struct Case {
    std::string text;
    std::vector<uint32_t> expected;
  };
  // A bad sequence costs one replacement and decoding resumes at the next byte. In the last case
  // E2 wants two continuation bytes but 28 is not one: E2 is replaced, 28 is read as itself, and
  // A1, now without a lead byte, is replaced too.
  const Case cases[] = {
      {"Ab", {'A', 'b'}},
      {"\xC3\xA9", {0xE9}},                  // é
      {"\xD0\x96", {0x416}},                 // Ж
      {"\xE2\x82\xAC", {0x20AC}},            // €
      {"\xF0\x9F\x9A\x97", {0x1F697}},       // a car
      {"\xC3", {0xFFFD}},                    // cut short
      {"\xFFx", {0xFFFD, 'x'}},              // not a lead byte
      {"\xE2\x28\xA1", {0xFFFD, 0x28, 0xFFFD}},  // bad continuation
  };
  for (const auto& c : cases) EXPECT_EQ(engine::DecodeUtf8(c.text), c.expected) << c.text;
}

TEST(Font, DefaultFontIsTheShippedTrueType) {
  // Checked first, so that a missing file fails with the setup hint instead of as a wrong font
  // further down.
  ASSERT_TRUE(std::filesystem::exists(Font::kDefaultPath))
      << Font::kDefaultPath << " is missing: run scripts/setup (fonts-dejavu-core)";
  auto font = Font::LoadDefault();
  ASSERT_TRUE(font);
  EXPECT_FALSE(font->IsBuiltIn());
  EXPECT_EQ(font->Name(), "DejaVuSans.ttf");
  ASSERT_GT(font->AtlasSize().x, 0);
  EXPECT_EQ(font->AtlasPixels().size(),
            static_cast<size_t>(font->AtlasSize().x) * static_cast<size_t>(font->AtlasSize().y));
}

TEST(Font, MeasureAndLayoutAgreeForBothFonts) {
  auto ttf = Font::LoadDefault();
  auto builtIn = Font::BuiltIn();
  for (const auto& font : {ttf, builtIn}) {
    SCOPED_TRACE(font->Name());
    const float size = 40;
    glm::vec2 one = font->Measure("W", size), two = font->Measure("WW", size);
    EXPECT_GT(one.x, size * 0.4f);
    EXPECT_NEAR(two.x, 2 * one.x, 1.0f);
    EXPECT_FLOAT_EQ(one.y, size);
    // The last line counts with its size, not its advance: two lines at size 40 are
    // LineAdvance(40) + 40 high.
    EXPECT_FLOAT_EQ(font->Measure("a\nb", size).y, font->LineAdvance(size) + size);
    EXPECT_GE(font->LineAdvance(size), size);
    // Twice the size is twice as wide.
    EXPECT_NEAR(font->Measure("Cash 120", 2 * size).x, 2 * font->Measure("Cash 120", size).x, 1.0f);

    // Glyphs sit in the line box below the anchor, and alignment moves them as measured.
    std::vector<GlyphQuad> left, centre, right;
    const std::string text = "Level 12";
    const float width = font->Measure(text, size).x;
    font->Layout(text, {100, 50}, size, TextAlign::Left, left);
    font->Layout(text, {100, 50}, size, TextAlign::Center, centre);
    font->Layout(text, {100, 50}, size, TextAlign::Right, right);
    ASSERT_FALSE(left.empty());
    QuadBox l = Extent(left), c = Extent(centre), r = Extent(right);
    EXPECT_GE(l.lo.x, 100 - 1);
    EXPECT_LE(l.hi.x, 100 + width + 1);
    EXPECT_GE(l.lo.y, 50 - 1);
    EXPECT_LE(l.hi.y, 50 + size + 1);
    // Centring moves the same glyphs left by half the measured width, right alignment by all of
    // it. Comparing against the left layout cancels the glyphs' own side bearings.
    EXPECT_NEAR(c.lo.x, l.lo.x - width / 2, 0.5f);
    EXPECT_NEAR(r.hi.x, l.hi.x - width, 0.5f);
    for (const auto& q : left) EXPECT_EQ(q.solid, font->IsBuiltIn());
  }
}

TEST(Font, MissingGlyphsDrawAsQuestionMarks) {
  auto font = Font::LoadDefault();
  // Han characters are outside the baked ranges; Cyrillic is inside.
  EXPECT_FLOAT_EQ(font->Measure("\xE4\xB8\xAD", 30).x, font->Measure("?", 30).x);
  // Width stands in for the glyph here: a width other than that of the question mark shows that
  // the letter has its own.
  EXPECT_NE(font->Measure("\xD0\x96", 30).x, font->Measure("?", 30).x);
  // Vietnamese tone letters and the dong sign are baked too.
  EXPECT_FLOAT_EQ(font->Measure("\xE1\xBA\xBF", 30).x, font->Measure("e", 30).x);
  EXPECT_NE(font->Measure("\xE2\x82\xAB", 30).x, font->Measure("?", 30).x);
  // The built-in font has no Cyrillic, so the letter found above falls back here.
  EXPECT_FLOAT_EQ(Font::BuiltIn()->Measure("\xD0\x96", 30).x, Font::BuiltIn()->Measure("?", 30).x);
}

TEST(Font, UnreadableFilesAreLoggedAndRefused) {
  TempDir dir;
  // The file can be opened but not parsed, which must give a different message from a missing one.
  std::ofstream(dir / "junk.ttf") << "this is not a font at all";
  engine::LogCapture log;
  EXPECT_EQ(Font::LoadFile(dir / "missing.ttf"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Font: cannot read"));
  EXPECT_EQ(Font::LoadFile(dir / "junk.ttf"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is not a TrueType font"));
}
