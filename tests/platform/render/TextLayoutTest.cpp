/*
 * Lays out short texts with the default font and checks where lines and glyphs land: line breaks,
 * wrapping, alignment and control characters. Expected positions are mostly worked out from the
 * font's own measurements rather than written as fixed numbers, so layoutText and Font have to
 * agree with each other. The fixture loads the font and supplies a default style, and each test
 * changes only what it is about.
 */
#include "platform/render/TextLayout.h"

#include "platform/render/Font.h"

#include <gtest/gtest.h>

namespace platform::render {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  std::shared_ptr<Font> font = Font::loadFile(Font::defaultPath);

  // The default of 20 pixels must stay equal to the size the tests pass to font->measure,
  // font->ascent and font->lineHeight, or their expected values no longer apply.
  TextLayout layout(std::string_view text, Rect box, HorizontalAlign h = HorizontalAlign::Left,
                    VerticalAlign v = VerticalAlign::Top, bool wrap = true, float px = 20) {
    TextStyle style;
    style.pixelSize = px;
    style.horizontal = h;
    style.vertical = v;
    style.wrap = wrap;
    return layoutText(*font, text, style, box);
  }

  // The text of one line, as placed.
  static std::u32string lineText(const TextLayout& l, std::size_t line) {
    // A line holds no text itself, only a range of glyphCount entries in the layout's shared glyph
    // list, starting at firstGlyph.
    std::u32string out;
    for (std::size_t i = 0; i < l.lines[line].glyphCount; ++i)
      out += l.glyphs[l.lines[line].firstGlyph + i].codepoint;
    return out;
  }
};

TEST_F(TextLayoutTest, MeasuredWidthGrowsWithTheTextAndSize) {
  // Starting from 0 makes the first text prove that it has some width at all.
  float previous = 0;
  for (const char* text : {"S", "Sc", "Score", "Score: 1", "Score: 1200"}) {
    const float width = font->measure(text, 20).x;
    EXPECT_GT(width, previous) << text;
    previous = width;
  }
  EXPECT_NEAR(font->measure("Score", 40).x, 2 * font->measure("Score", 20).x, 0.5f);
  // Empty text has no height either, not even that of one line.
  EXPECT_EQ(font->measure("", 20), glm::vec2(0));
}

TEST_F(TextLayoutTest, NewlinesStartLinesOneLineHeightApart) {
  const TextLayout l = layout("Level 1\nWave 3\n", {10, 20, 500, 300});
  ASSERT_EQ(l.lines.size(), 3u) << "a trailing newline leaves an empty last line";
  EXPECT_EQ(lineText(l, 0), U"Level 1");
  EXPECT_EQ(lineText(l, 1), U"Wave 3");
  EXPECT_EQ(l.lines[2].glyphCount, 0u);
  // Baselines are in the box's coordinates, so its top of 20 is part of the sum.
  EXPECT_NEAR(l.lines[0].baseline, 20 + font->ascent(20), 1e-3f);
  EXPECT_NEAR(l.lines[1].baseline - l.lines[0].baseline, font->lineHeight(20), 1e-3f);
  EXPECT_NEAR(l.bounds.height, 3 * font->lineHeight(20), 1e-3f);
  EXPECT_EQ(font->measure("Level 1\nWave 3", 20).y, 2 * font->lineHeight(20));
}

TEST_F(TextLayoutTest, WrapsAtSpacesToFitTheBox) {
  const std::string text = "Eliminate every soldier before the helicopter arrives at the landing zone";
  const float width = 180;
  const TextLayout l = layout(text, {0, 0, width, 400});
  ASSERT_GT(l.lines.size(), 2u);
  std::u32string joined;
  for (std::size_t i = 0; i < l.lines.size(); ++i) {
    EXPECT_LE(l.lines[i].width, width) << "line " << i;
    const std::u32string line = lineText(l, i);
    // Stops the test here, because front() and back() on an empty string are undefined.
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line.front(), U' ') << "a wrapped line starts with a word";
    EXPECT_NE(line.back(), U' ') << "the space at a break is dropped";
    // Each break swallowed one space, so one is put back between lines before comparing with the
    // source text.
    joined += (i ? U" " : U"") + line;
  }
  EXPECT_EQ(joined, std::u32string(text.begin(), text.end())) << "nothing lost or reordered";
  // Each line is as full as it can be: the next line's first word would not have fitted.
  for (std::size_t i = 0; i + 1 < l.lines.size(); ++i) {
    const std::u32string next = lineText(l, i + 1);
    // If the next line is a single word, find returns npos and substr takes the whole line.
    const std::u32string firstWord = next.substr(0, next.find(U' '));
    const std::string candidate = [&] {
      std::string s;
      // Narrowing back to char loses nothing, as the text is plain ASCII.
      for (char32_t c : lineText(l, i) + U" " + firstWord) s += static_cast<char>(c);
      return s;
    }();
    EXPECT_GT(font->measure(candidate, 20).x, width) << candidate;
  }
}

TEST_F(TextLayoutTest, AWordWiderThanTheBoxBreaksBetweenLetters) {
  const TextLayout l = layout("Supercalifragilistic", {0, 0, 60, 400});
  ASSERT_GT(l.lines.size(), 2u);
  std::size_t glyphs = 0;
  for (const TextLine& line : l.lines) {
    EXPECT_LE(line.width, 60);
    EXPECT_GT(line.glyphCount, 0u);
    glyphs += line.glyphCount;
  }
  // The word has 20 letters: none is lost at a break and no hyphen is added.
  EXPECT_EQ(glyphs, 20u);
}

TEST_F(TextLayoutTest, WithoutWrapLinesOverflow) {
  const TextLayout l =
      layout("Mission complete, well done", {0, 0, 50, 50}, HorizontalAlign::Left, VerticalAlign::Top, false);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_GT(l.lines[0].width, 50);
}

TEST_F(TextLayoutTest, AlignsEachLineAndTheBlockInTheBox) {
  // The right edge is at 100 + 400 = 500 and the bottom at 50 + 200 = 250, the numbers used in the
  // table. With a line height of 24, the middle case would start at 50 + (200 - 24) / 2 = 138.
  const Rect box{100, 50, 400, 200};
  const float w = font->measure("Pause", 20).x, h = font->lineHeight(20);
  struct Case {
    HorizontalAlign horizontal;
    VerticalAlign vertical;
    float left, top;
  };
  const Case cases[] = {
      {HorizontalAlign::Left, VerticalAlign::Top, 100, 50},
      {HorizontalAlign::Center, VerticalAlign::Top, 100 + (400 - w) / 2, 50},
      {HorizontalAlign::Right, VerticalAlign::Top, 500 - w, 50},
      {HorizontalAlign::Left, VerticalAlign::Middle, 100, 50 + (200 - h) / 2},
      {HorizontalAlign::Center, VerticalAlign::Middle, 100 + (400 - w) / 2, 50 + (200 - h) / 2},
      {HorizontalAlign::Right, VerticalAlign::Bottom, 500 - w, 250 - h},
  };
  for (const Case& c : cases) {
    const TextLayout l = layout("Pause", box, c.horizontal, c.vertical);
    EXPECT_NEAR(l.bounds.x, c.left, 1e-3f)
        << static_cast<int>(c.horizontal) << "/" << static_cast<int>(c.vertical);
    EXPECT_NEAR(l.bounds.y, c.top, 1e-3f)
        << static_cast<int>(c.horizontal) << "/" << static_cast<int>(c.vertical);
    EXPECT_NEAR(l.glyphs.front().pen.x, c.left, 1e-3f);
  }
  // Lines of different widths align on their own, not as a block.
  const TextLayout two = layout("OK\nCancel mission", box, HorizontalAlign::Right);
  // First pen position plus line width gives the line's right end. The second line is found
  // through firstGlyph, as its glyphs follow those of "OK" in the same list.
  EXPECT_NEAR(two.glyphs[0].pen.x + two.lines[0].width, 500, 1e-3f);
  EXPECT_NEAR(two.glyphs[two.lines[1].firstGlyph].pen.x + two.lines[1].width, 500, 1e-3f);
}

TEST_F(TextLayoutTest, ControlCharactersVanishAndTabsAreWide) {
  const TextLayout l = layout("a\tb\x01\rc", {0, 0, 1000, 100});
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(lineText(l, 0), U"a\tbc");
  // Glyph 1 is the tab and glyph 2 the b. A tab advances by four spaces and is kerned against the
  // next letter as a space would be.
  EXPECT_NEAR(l.glyphs[2].pen.x - l.glyphs[1].pen.x,
              4 * font->advance(U' ', 20) + font->kerning(U' ', U'b', 20), 1e-3f);
}

}  // namespace
}  // namespace platform::render
