#pragma once
#include "platform/render/Glm.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::render {

// A TrueType font read with stb_truetype: metrics for laying text out (no GPU needed, so UI
// widgets and tests measure text headless) and a glyph atlas that renderers upload.
// Sizes are em sizes in pixels, as in CSS. Main thread only: metric look-ups are cached.
class Font {
 public:
  static constexpr const char* defaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* defaultBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // Throw RenderError naming the file when it cannot be read or is not a TrueType font.
  static std::shared_ptr<Font> loadFile(const std::string& path);
  static std::shared_ptr<Font> fromMemory(std::vector<std::uint8_t> ttf, const std::string& name);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }

  // Vertical metrics: ascent above the baseline and descent below it, both positive;
  // lineHeight is the distance between baselines.
  float ascent(float pixelSize) const;
  float descent(float pixelSize) const;
  float lineHeight(float pixelSize) const;
  float advance(char32_t codepoint, float pixelSize) const;
  float kerning(char32_t left, char32_t right, float pixelSize) const;
  bool hasGlyph(char32_t codepoint) const;
  // Size of the text on one line per '\n', without wrapping.
  glm::vec2 measure(std::string_view utf8, float pixelSize) const;

  // --- Glyph atlas, for renderers ---

  // Where a glyph's coverage bitmap sits in the atlas, rasterised at `bakedSize` pixels.
  // `offset` goes from the pen on the baseline to the bitmap's top-left corner.
  struct AtlasGlyph {
    glm::ivec2 position{0};
    glm::ivec2 size{0};
    glm::vec2 offset{0};
    int bakedSize = 0;
  };
  // One byte of coverage per texel, rows from the top. `version` changes whenever texels
  // change, so a renderer knows when to upload again.
  struct Atlas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> texels;
    std::uint64_t version = 0;
  };

  // Rasterises the glyph into the atlas the first time it is asked for at this (rounded)
  // size. When the atlas is full the glyph comes back with size 0 and the atlas is marked
  // for recycling.
  const AtlasGlyph& atlasGlyph(char32_t codepoint, float pixelSize);
  const Atlas& atlas() const { return atlas_; }
  // Empties a full atlas; renderers call this between frames, never while quads built from
  // the atlas are still waiting to be drawn.
  void recycleAtlasIfFull();

 private:
  struct Face;
  struct Glyph;
  Font(std::vector<std::uint8_t> ttf, std::string name);
  const Glyph& glyph(char32_t codepoint) const;
  float scale(float pixelSize) const;

  std::string name_;
  std::unique_ptr<Face> face_;
  Atlas atlas_;
};

}  // namespace platform::render
