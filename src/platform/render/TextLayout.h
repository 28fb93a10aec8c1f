#pragma once
#include "platform/render/Glm.h"
#include "platform/render/Rect.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform::render {

class Font;

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextStyle {
  float pixelSize = 14;
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  // Breaks lines at spaces to fit the box width; a word wider than the box is broken
  // between letters; a box of no width does not wrap. Without wrapping only '\n' starts a
  // line and text may overflow.
  bool wrap = true;
  // Multiplies the font's own distance between baselines.
  float lineSpacing = 1;
};

struct PlacedGlyph {
  char32_t codepoint = 0;
  glm::vec2 pen{0};  // on the baseline, in screen pixels
};

struct TextLine {
  std::size_t firstGlyph = 0;
  std::size_t glyphCount = 0;
  float width = 0;  // trailing spaces not counted
  float baseline = 0;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  std::vector<TextLine> lines;
  Rect bounds;  // around every line; empty text gives a zero-size rect at the aligned spot
  float pixelSize = 0;
};

// Lays `utf8` out in `box` (screen pixels, y down). Only printable glyphs and spaces are
// placed; '\n' ends a line, '\t' advances like four spaces, other control characters vanish.
TextLayout layoutText(const Font& font, std::string_view utf8, const TextStyle& style, const Rect& box);

}  // namespace platform::render
