/*
 * Checks UTF-8 decoding, the metrics and kerning of the two default fonts, the errors raised on
 * loading, and the glyph atlas. The atlas tests follow one path: atlasGlyph bakes a glyph on its
 * first request and returns its place, and the atlas version rises when the texels change. Real
 * font files must exist at Font's default paths, since a failed load throws out of the test and
 * fails it.
 */
#include "platform/render/Font.h"

#include "platform/render/RenderError.h"
#include "platform/render/Utf8.h"

#include <gtest/gtest.h>

namespace platform::render {
namespace {

TEST(Utf8, DecodesTextAndReplacesWhatIsBroken) {
  struct Case {
    std::string bytes;
    std::u32string expected;
  };
  // A broken sequence yields one U+FFFD as a whole, not one per byte: the three bytes ED A0 80
  // become a single replacement and the '!' after them survives.
  const Case cases[] = {
      {"Ammo 30", U"Ammo 30"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xAB", U"caf\u00E9 \u20AC \U0001F52B"},
      {"a\x80z", U"a\uFFFDz"},        // stray continuation byte
      {"a\xE2\x82", U"a\uFFFD"},      // cut short at the end
      {"\xC0\xAF", U"\uFFFD"},        // overlong '/'
      {"\xED\xA0\x80!", U"\uFFFD!"},  // a surrogate
      {"\xFF", U"\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.bytes;
}

TEST(Font, LoadsTheSystemFontsWithSensibleMetrics) {
  for (const char* path : {Font::defaultPath, Font::defaultBoldPath}) {
    const auto font = Font::loadFile(path);
    EXPECT_GT(font->ascent(20), 10);
    EXPECT_GT(font->descent(20), 2);
    EXPECT_GE(font->lineHeight(20), font->ascent(20) + font->descent(20));
    // Line height grows in proportion to the size, without rounding to whole pixels.
    EXPECT_NEAR(font->lineHeight(40), 2 * font->lineHeight(20), 1e-3f);
    EXPECT_TRUE(font->hasGlyph(U'A'));
    EXPECT_FALSE(font->hasGlyph(U'\U0001F52B'));
    EXPECT_GT(font->advance(U'W', 20), font->advance(U'i', 20));
  }
  EXPECT_GT(Font::loadFile(Font::defaultBoldPath)->advance(U'a', 20),
            Font::loadFile(Font::defaultPath)->advance(U'a', 20));
}

TEST(Font, KerningPullsPairsTogether) {
  const auto font = Font::loadFile(Font::defaultPath);
  EXPECT_LT(font->kerning(U'A', U'V', 32), 0);
  // measure has to apply the kerning checked above, otherwise the width would equal the sum of
  // both advances.
  EXPECT_LT(font->measure("AV", 32).x, font->advance(U'A', 32) + font->advance(U'V', 32));
}

TEST(Font, UnreadableFontsAreReportedByName) {
  try {
    Font::loadFile("/nonexistent/font.ttf");
    FAIL();
  } catch (const RenderError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttf"), std::string::npos);
  }
  try {
    Font::fromMemory({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, "junk.ttf");
    FAIL();
  } catch (const RenderError& e) {
    EXPECT_NE(std::string(e.what()).find("junk.ttf"), std::string::npos);
  }
  EXPECT_THROW(Font::fromMemory({}, "empty.ttf"), RenderError);
}

TEST(Font, AtlasBakesEachGlyphOncePerSize) {
  const auto font = Font::loadFile(Font::defaultPath);
  const std::uint64_t before = font->atlas().version;
  const Font::AtlasGlyph a = font->atlasGlyph(U'A', 24);
  EXPECT_GT(a.size.x, 5);
  EXPECT_GT(a.size.y, 10);
  EXPECT_LT(a.offset.y, 0) << "a capital rises above the baseline";
  EXPECT_EQ(a.bakedSize, 24);
  const std::uint64_t afterA = font->atlas().version;
  EXPECT_GT(afterA, before);

  // The same glyph again, even at a size rounding to the same pixels, changes nothing.
  const Font::AtlasGlyph again = font->atlasGlyph(U'A', 24.3f);
  EXPECT_EQ(again.position, a.position);
  EXPECT_EQ(font->atlas().version, afterA);

  // The texels hold the glyph's coverage.
  int covered = 0;
  // Texels are stored row by row, one coverage value each, so a glyph pixel sits at (position.y +
  // y) * width + position.x + x.
  const Font::Atlas& atlas = font->atlas();
  for (int y = 0; y < a.size.y; ++y)
    for (int x = 0; x < a.size.x; ++x)
      covered +=
          atlas.texels[static_cast<std::size_t>((a.position.y + y) * atlas.width + a.position.x + x)] > 128;
  EXPECT_GT(covered, 20);

  EXPECT_EQ(font->atlasGlyph(U' ', 24).size, glm::ivec2(0)) << "a space has nothing to draw";
  const Font::AtlasGlyph big = font->atlasGlyph(U'A', 48);
  EXPECT_NE(big.position, a.position);
  EXPECT_GT(big.size.y, a.size.y);
}

TEST(Font, AFullAtlasIsRecycledAndBakesAgain) {
  const auto font = Font::loadFile(Font::defaultPath);
  // Huge glyphs fill the atlas quickly.
  bool filled = false;
  // For a letter, a size of 0 means the atlas had no room left; the space in the test above is 0
  // because it has no shape. The loop stops at the first letter that does not fit.
  for (char32_t c = U'A'; c <= U'Z' && !filled; ++c) filled = font->atlasGlyph(c, 400).size.x == 0;
  ASSERT_TRUE(filled);
  const std::uint64_t full = font->atlas().version;
  // Positions handed out earlier no longer hold after this: the next glyph baked takes the first
  // place again.
  font->recycleAtlasIfFull();
  EXPECT_GT(font->atlas().version, full) << "renderers must upload the emptied atlas";
  const Font::AtlasGlyph z = font->atlasGlyph(U'Z', 400);
  EXPECT_GT(z.size.x, 0);
  EXPECT_EQ(z.position, glm::ivec2(1, 1)) << "baked first into the emptied atlas";
}

}  // namespace
}  // namespace platform::render
