/*
 * Reads a TrueType font through stb_truetype and serves two needs from one shared face: text
 * metrics and a glyph atlas in main memory. Metrics are cached per code point in font units and
 * multiplied by a scale on each call, so one cache entry serves every pixel size. Atlas glyphs are
 * rasterised on first request and packed in rows; when one does not fit, a flag is set that stays
 * until the atlas is recycled. Recycling drops every baked entry, so glyph references must not be
 * kept across it.
 */
#include "platform/render/Font.h"

#include "platform/render/RenderError.h"
#include "platform/render/TextLayout.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include "platform/app/InputFiles.h"

#include <fstream>
#include <iterator>
#include <unordered_map>

namespace platform::render {
namespace {

constexpr int atlasWidth = 512;
// A power-of-two multiple of the starting height, 128, so doubling lands on it exactly: 128, 256,
// 512, 1024, 2048.
constexpr int atlasMaxHeight = 2048;
constexpr int glyphPadding = 1;  // keeps linear filtering from bleeding neighbours in

}  // namespace

struct Font::Glyph {
  int index = 0;
  int advance = 0;  // font units
};

struct Font::Face {
  // stbtt_fontinfo points into these bytes instead of copying them, so they must stay unchanged as
  // long as info is used.
  std::vector<std::uint8_t> ttf;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;  // font units; descent is negative
  mutable std::unordered_map<char32_t, Glyph> glyphs;

  // Shelf packing: glyphs fill a row left to right, a new row starts below the tallest.
  std::unordered_map<std::uint64_t, AtlasGlyph> baked;
  int penX = glyphPadding, penY = glyphPadding, rowHeight = 0;
  bool full = false;
};

std::shared_ptr<Font> Font::loadFile(const std::string& path) {
  std::string file;
  try {
    file = app::readInputFile(path, app::files::kFont);
  } catch (const app::InputFileError& e) {
    throw RenderError("cannot open font '" + path + "': " + e.what());
  }
  return fromMemory(std::vector<std::uint8_t>(file.begin(), file.end()), path);
}

// The constructor is private, so std::make_shared could not call it.
std::shared_ptr<Font> Font::fromMemory(std::vector<std::uint8_t> ttf, const std::string& name) {
  return std::shared_ptr<Font>(new Font(std::move(ttf), name));
}

Font::Font(std::vector<std::uint8_t> ttf, std::string name)
    : name_(std::move(name)), face_(std::make_unique<Face>()) {
  face_->ttf = std::move(ttf);
  // An empty buffer has no header to read, so it takes the same failure path as an unrecognised
  // one.
  const int offset = face_->ttf.empty() ? -1 : stbtt_GetFontOffsetForIndex(face_->ttf.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face_->info, face_->ttf.data(), offset))
    throw RenderError("font '" + name_ + "' is not a TrueType font");
  stbtt_GetFontVMetrics(&face_->info, &face_->ascent, &face_->descent, &face_->lineGap);
  atlas_.width = atlasWidth;
  atlas_.height = 128;
  atlas_.texels.assign(static_cast<std::size_t>(atlas_.width * atlas_.height), 0);
}

// Defined here because unique_ptr needs the complete Face to delete it, and the header only
// declares that type.
Font::~Font() = default;

// Pixels per font unit. With 2048 units to the em and a size of 16, an advance of 1024 units
// becomes 8 pixels.
float Font::scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&face_->info, pixelSize); }

const Font::Glyph& Font::glyph(char32_t codepoint) const {
  auto [it, added] = face_->glyphs.try_emplace(codepoint);
  if (added) {
    // A code point the font lacks gets index 0, which is cached too, along with the advance of
    // that glyph.
    it->second.index = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(codepoint));
    int leftBearing = 0;
    stbtt_GetGlyphHMetrics(&face_->info, it->second.index, &it->second.advance, &leftBearing);
  }
  return it->second;
}

float Font::ascent(float pixelSize) const { return static_cast<float>(face_->ascent) * scale(pixelSize); }
float Font::descent(float pixelSize) const { return static_cast<float>(-face_->descent) * scale(pixelSize); }
float Font::lineHeight(float pixelSize) const {
  // Descent is negative here, so subtracting it adds its depth: 1900 - (-500) + 0 gives 2400
  // units.
  return static_cast<float>(face_->ascent - face_->descent + face_->lineGap) * scale(pixelSize);
}
float Font::advance(char32_t codepoint, float pixelSize) const {
  return static_cast<float>(glyph(codepoint).advance) * scale(pixelSize);
}
float Font::kerning(char32_t left, char32_t right, float pixelSize) const {
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&face_->info, glyph(left).index, glyph(right).index)) *
         scale(pixelSize);
}
bool Font::hasGlyph(char32_t codepoint) const { return glyph(codepoint).index != 0; }

glm::vec2 Font::measure(std::string_view utf8, float pixelSize) const {
  TextStyle style;
  style.pixelSize = pixelSize;
  style.wrap = false;
  const Rect bounds = layoutText(*this, utf8, style, Rect{}).bounds;
  return {bounds.width, bounds.height};
}

const Font::AtlasGlyph& Font::atlasGlyph(char32_t codepoint, float pixelSize) {
  // Sizes are rounded to share bitmaps: 15.6 bakes at 16, and 0.3 is raised to 1.
  const int baked = std::max(1, static_cast<int>(std::lround(pixelSize)));
  const int index = glyph(codepoint).index;
  // Keyed by glyph index, not code point, so characters that map to the same glyph share one
  // bitmap.
  const std::uint64_t key = (static_cast<std::uint64_t>(index) << 32) | static_cast<std::uint32_t>(baked);
  auto [it, added] = face_->baked.try_emplace(key);
  AtlasGlyph& out = it->second;
  if (!added) return out;

  out.bakedSize = baked;
  const float s = scale(static_cast<float>(baked));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The box is relative to the pen with y downwards: corners (1, -12) and (9, 0) give an 8 by 12
  // bitmap whose offset is (1, -12).
  stbtt_GetGlyphBitmapBox(&face_->info, index, s, s, &x0, &y0, &x1, &y1);
  const int w = x1 - x0, h = y1 - y0;
  out.offset = {static_cast<float>(x0), static_cast<float>(y0)};
  if (w <= 0 || h <= 0) return out;  // blank glyph, such as a space

  Face& f = *face_;
  if (f.penX + w + glyphPadding > atlas_.width) {
    f.penX = glyphPadding;
    f.penY += f.rowHeight + glyphPadding;
    f.rowHeight = 0;
  }
  if (w + 2 * glyphPadding > atlas_.width || f.penY + h + glyphPadding > atlasMaxHeight) {
    // Forget this entry so the glyph is baked again after the atlas is recycled.
    f.full = true;
    // Erasing leaves `out` dangling, hence the static empty glyph returned instead.
    face_->baked.erase(it);
    static const AtlasGlyph missing{};
    return missing;
  }
  while (f.penY + h + glyphPadding > atlas_.height) {
    atlas_.height *= 2;  // rows are appended at the bottom: existing texels keep their place
    atlas_.texels.resize(static_cast<std::size_t>(atlas_.width * atlas_.height), 0);
  }
  out.position = {f.penX, f.penY};
  out.size = {w, h};
  // The atlas width is the row stride, so the glyph is drawn straight into place. The texel
  // address is taken after the growth loop, since resizing can move the buffer.
  stbtt_MakeGlyphBitmap(&f.info, &atlas_.texels[static_cast<std::size_t>(f.penY * atlas_.width + f.penX)], w,
                        h, atlas_.width, s, s, index);
  f.penX += w + glyphPadding;
  f.rowHeight = std::max(f.rowHeight, h);
  ++atlas_.version;
  return out;
}

void Font::recycleAtlasIfFull() {
  if (!face_->full) return;
  face_->baked.clear();
  face_->penX = face_->penY = glyphPadding;
  face_->rowHeight = 0;
  face_->full = false;
  // Clearing also keeps the padding around newly packed glyphs blank; the grown height is kept.
  std::fill(atlas_.texels.begin(), atlas_.texels.end(), 0);
  ++atlas_.version;
}

}  // namespace platform::render
