#pragma once
// Backend-private: includes OpenGL.
#include "platform/render/FrameStats.h"
#include "platform/render/Overlay.h"
#include "platform/render/OverlayGeometry.h"
#include "platform/render/ResourceId.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlProgram.h"

#include <functional>
#include <memory>
#include <unordered_map>

namespace platform::render {

class Font;

// An image's texture as the overlay sees it.
struct OverlayTexture {
  GLuint id = 0;        // 0 for an unknown texture
  bool opaque = false;  // no texel lets anything under it show
  float step = 1;       // the largest change of any channel between neighbouring texels
};

// The UI layer: tessellates the overlay (OverlayGeometry), uploads font atlases that
// changed, and draws every batch with one textured, alpha-blended shader program. Flat
// rectangles use a white texel; glyph atlases hold coverage only and are read as white
// with coverage as alpha. On a software rasteriser each pixel of blending and filtering
// costs, and a full-screen picture is a million pixels, so a batch drawn the same without
// them goes without: no blending where texture and colours are opaque (the same pixels), and
// nearest texels instead of blended ones where neighbouring texels, tinted, differ by less
// than a step of 255 (the blend of four neighbours is never further from the nearest one).
class GlOverlayPass {
 public:
  using TextureLookup = std::function<OverlayTexture(TextureId)>;

  GlOverlayPass();
  ~GlOverlayPass();
  GlOverlayPass(const GlOverlayPass&) = delete;
  GlOverlayPass& operator=(const GlOverlayPass&) = delete;

  // Draws the overlay's commands from `first` on.
  void draw(const Overlay& overlay, std::size_t first, glm::ivec2 screen, const TextureLookup& textures,
            FrameStats& stats);

 private:
  struct FontTexture {
    std::weak_ptr<Font> font;  // tells a live font from a new one at a recycled address
    GLuint texture = 0;
    std::uint64_t version = ~std::uint64_t{0};
    glm::ivec2 size{0};
  };
  void trackFonts(const Overlay& overlay);
  GLuint fontTexture(const Font& font);

  GlProgram program_;
  GLint screenSize_, texture_, coverage_;
  GLuint vao_ = 0, vertexBuffer_ = 0, white_ = 0;
  GLuint nearest_ = 0;  // a sampler of nearest texels
  std::size_t bufferCapacity_ = 0;
  OverlayGeometry geometry_;
  std::unordered_map<const Font*, FontTexture> fonts_;
};

}  // namespace platform::render
