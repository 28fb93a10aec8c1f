#pragma once
#include "platform/render/Glm.h"
#include "platform/render/Overlay.h"
#include "platform/render/ResourceId.h"

#include <cstdint>
#include <vector>

namespace platform::render {

class Font;

struct OverlayVertex {
  glm::vec2 position;  // screen pixels
  glm::vec2 uv;
  glm::u8vec4 color;
};

// A run of triangles drawn with one texture: none (flat colour), an image, or a font's
// glyph atlas.
struct OverlayBatch {
  enum class Source { Solid, Texture, FontAtlas };
  Source source = Source::Solid;
  TextureId texture;
  Font* font = nullptr;
  std::uint32_t firstVertex = 0;
  std::uint32_t vertexCount = 0;
};

// The overlay as triangles, ready for any backend. Text is laid out with layoutText() and
// its glyphs baked into each font's atlas on the way, so upload atlases after building.
struct OverlayGeometry {
  std::vector<OverlayVertex> vertices;
  std::vector<OverlayBatch> batches;

  // Rebuilds from `overlay` (its commands from `first` on), keeping the capacity of earlier
  // frames.
  void build(const Overlay& overlay, std::size_t first = 0);
};

}  // namespace platform::render
