#include "platform/render/TextLayout.h"

#include "platform/render/Font.h"
#include "platform/render/Utf8.h"

#include <algorithm>

namespace platform::render {
namespace {

struct Pending {
  char32_t codepoint;
  float kernBefore;
  float advance;
};
using Line = std::vector<Pending>;

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }
// A tab is measured and kerned as a space (four of them wide).
char32_t shape(char32_t c) { return c == U'\t' ? U' ' : c; }

// Width up to the end of the last visible glyph, so a line that wrapped after a space
// still aligns on its letters.
float visibleWidth(const Line& line) {
  float pen = 0, width = 0;
  for (const Pending& g : line) {
    pen += g.kernBefore + g.advance;
    if (!isSpace(g.codepoint)) width = pen;
  }
  return width;
}

// Greedy breaking of one paragraph: each glyph goes on the current line; when a visible glyph
// pushes the line past `maxWidth`, the line is cut after its last space (or, for a single long
// word, just before this glyph) and the rest moves down. Spaces may hang past the edge.
void breakParagraph(const Font& font, const std::u32string& text, float px, bool wrap, float maxWidth,
                    std::vector<Line>& lines) {
  Line line;
  float width = 0;  // pen position at the end of `line`
  for (const char32_t c : text) {
    const char32_t shaped = shape(c);
    const float advance = font.advance(shaped, px) * (c == U'\t' ? 4.0f : 1.0f);
    float kern = line.empty() ? 0.0f : font.kerning(shape(line.back().codepoint), shaped, px);
    while (wrap && !isSpace(c) && !line.empty() && width + kern + advance > maxWidth) {
      const auto lastSpace =
          std::find_if(line.rbegin(), line.rend(), [](const Pending& g) { return isSpace(g.codepoint); });
      Line rest;
      if (lastSpace != line.rend()) {
        const auto cut = lastSpace.base();  // first glyph after the space
        rest.assign(cut, line.end());
        line.erase(cut, line.end());
        while (!line.empty() && isSpace(line.back().codepoint)) line.pop_back();
      }
      if (!line.empty()) lines.push_back(std::move(line));  // a run of spaces alone is no line
      line = std::move(rest);
      if (!line.empty()) line.front().kernBefore = 0;
      width = 0;
      for (const Pending& g : line) width += g.kernBefore + g.advance;
      kern = line.empty() ? 0.0f : font.kerning(shape(line.back().codepoint), shaped, px);
    }
    line.push_back({c, kern, advance});
    width += kern + advance;
  }
  lines.push_back(std::move(line));
}

}  // namespace

TextLayout layoutText(const Font& font, std::string_view utf8, const TextStyle& style, const Rect& box) {
  const float px = style.pixelSize;
  TextLayout layout;
  layout.pixelSize = px;

  // 1. Break into lines: paragraphs at '\n', then wrapping within each (a box without
  // width has nothing to wrap to).
  const bool wrap = style.wrap && box.width > 0;
  std::vector<Line> lines;
  if (!utf8.empty()) {
    std::u32string paragraph;
    for (const char32_t c : decodeUtf8(utf8)) {
      if (c == U'\n') {
        breakParagraph(font, paragraph, px, wrap, box.width, lines);
        paragraph.clear();
      } else if (c >= 0x20 || c == U'\t') {
        if (c != 0x7F) paragraph.push_back(c);
      }
    }
    breakParagraph(font, paragraph, px, wrap, box.width, lines);
  }

  // 2. Place the block vertically, then each line horizontally.
  const float lineHeight = font.lineHeight(px) * style.lineSpacing;
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  float top = box.y;
  if (style.vertical == VerticalAlign::Middle) top += (box.height - blockHeight) * 0.5f;
  if (style.vertical == VerticalAlign::Bottom) top += box.height - blockHeight;

  float left = box.right(), right = box.x;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    TextLine placed;
    placed.firstGlyph = layout.glyphs.size();
    placed.glyphCount = line.size();
    placed.width = visibleWidth(line);
    placed.baseline = top + font.ascent(px) + lineHeight * static_cast<float>(i);
    float x = box.x;
    if (style.horizontal == HorizontalAlign::Center) x += (box.width - placed.width) * 0.5f;
    if (style.horizontal == HorizontalAlign::Right) x += box.width - placed.width;
    left = std::min(left, x);
    right = std::max(right, x + placed.width);
    for (const Pending& g : line) {
      x += g.kernBefore;
      layout.glyphs.push_back({g.codepoint, {x, placed.baseline}});
      x += g.advance;
    }
    layout.lines.push_back(placed);
  }

  if (lines.empty()) {
    float x = box.x;
    if (style.horizontal == HorizontalAlign::Center) x += box.width * 0.5f;
    if (style.horizontal == HorizontalAlign::Right) x += box.width;
    layout.bounds = {x, top, 0, 0};
  } else {
    layout.bounds = {left, top, std::max(0.0f, right - left), blockHeight};
  }
  return layout;
}

}  // namespace platform::render
