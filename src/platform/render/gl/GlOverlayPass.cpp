/*
 * Draws the overlay's commands as batches of textured triangles over the finished frame. Each draw
 * first brings the font table up to date, then builds the geometry, uploads it into one shared
 * vertex buffer and walks the batches in order, changing blending, coverage mode and sampler to
 * suit each. Font atlas textures are made when a batch first needs them and go once their font has
 * expired. The GL objects belong to the pass, so its context must be current whenever it is used
 * or destroyed.
 */
#include "platform/render/gl/GlOverlayPass.h"

#include "platform/render/Font.h"

#include <algorithm>
#include <cstddef>

namespace platform::render {
namespace {

// Applies to the texture bound at the time. The minifying filter has to be set because OpenGL's
// default expects mipmaps, and a texture without them would be incomplete.
void setSampling(GLint filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

GlOverlayPass::GlOverlayPass()
    : program_(overlayShader(platformDialect())),
      screenSize_(program_.uniform("uScreenSize")),
      texture_(program_.uniform("uTexture")),
      coverage_(program_.uniform("uCoverage")) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertexBuffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  constexpr auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(OverlayVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(OverlayVertex, uv)));
  glEnableVertexAttribArray(2);
  // Colour bytes are normalised, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(OverlayVertex, color)));
  glBindVertexArray(0);

  // Batches with no picture sample this single white texel, so they go through the same program as
  // the others.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  setSampling(GL_NEAREST);
  // While bound to a texture unit, a sampler overrides the filter and wrap settings of the texture
  // there, so draw() can switch filtering without altering the texture.
  glGenSamplers(1, &nearest_);
  glSamplerParameteri(nearest_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(nearest_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlOverlayPass::~GlOverlayPass() {
  for (auto& [font, entry] : fonts_) glDeleteTextures(1, &entry.texture);
  glDeleteTextures(1, &white_);
  glDeleteSamplers(1, &nearest_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vao_);
}

// Expired fonts go first because the table is keyed by address: a new font allocated where an old
// one lay would otherwise inherit its texture and version. The whole overlay is then scanned, and
// try_emplace leaves a known font's entry as it is, so its texture survives.
void GlOverlayPass::trackFonts(const Overlay& overlay) {
  for (auto it = fonts_.begin(); it != fonts_.end();) {
    if (it->second.font.expired()) {
      glDeleteTextures(1, &it->second.texture);
      it = fonts_.erase(it);
    } else {
      ++it;
    }
  }
  for (const OverlayCommand& command : overlay.commands())
    if (const auto* text = std::get_if<OverlayText>(&command); text && text->font)
      fonts_.try_emplace(text->font.get()).first->second.font = text->font;
}

// The font must already have been entered by trackFonts, as at() throws for an unknown one. Texels
// are sent again only when the atlas version has changed.
GLuint GlOverlayPass::fontTexture(const Font& font) {
  FontTexture& entry = fonts_.at(&font);
  const Font::Atlas& atlas = font.atlas();
  if (entry.texture == 0) {
    glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    setSampling(GL_LINEAR);  // coverage in red, which the shader reads as alpha (WebGL has no swizzles)
  }
  glBindTexture(GL_TEXTURE_2D, entry.texture);
  if (entry.version != atlas.version) {
    // Rows are tightly packed single bytes. With the default alignment of 4, an atlas 510 wide
    // would be read as 512 bytes a row and come out skewed; the default is put back afterwards for
    // other uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Storage is reallocated only when the atlas changes size; otherwise the texels are
    // overwritten in place.
    if (entry.size != glm::ivec2(atlas.width, atlas.height)) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                   atlas.texels.data());
      entry.size = {atlas.width, atlas.height};
    } else {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas.width, atlas.height, GL_RED, GL_UNSIGNED_BYTE,
                      atlas.texels.data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    entry.version = atlas.version;
  }
  return entry.texture;
}

void GlOverlayPass::draw(const Overlay& overlay, std::size_t first, glm::ivec2 screen,
                         const TextureLookup& textures, FrameStats& stats) {
  trackFonts(overlay);
  geometry_.build(overlay, first);
  stats.overlayVertices = static_cast<std::uint32_t>(geometry_.vertices.size());
  if (geometry_.vertices.empty()) return;

  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const std::size_t bytes = geometry_.vertices.size() * sizeof(OverlayVertex);
  if (bytes > bufferCapacity_) {
    // Doubling leaves room to grow: a need of 3000 bytes reserves 6000, so slightly larger
    // overlays later fit without reallocating. The old contents are lost, which is harmless as all
    // vertices are written again below.
    bufferCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferCapacity_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), geometry_.vertices.data());

  glViewport(0, 0, screen.x, screen.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage builds up in the target: 0.5 drawn over 0.5 gives
  // 0.5 + 0.5 * 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.use();
  glUniform2f(screenSize_, static_cast<float>(screen.x), static_cast<float>(screen.y));
  glUniform1i(texture_, 0);
  glUniform1i(coverage_, 0);
  glActiveTexture(GL_TEXTURE0);
  // These two mirror the GL state set just above and must start out matching it, because the loop
  // issues a change only when a batch differs from them.
  bool blending = true;
  bool coverage = false;
  for (const OverlayBatch& batch : geometry_.batches) {
    OverlayTexture texture{white_, true, 0};
    if (batch.source == OverlayBatch::Source::Texture) texture = textures(batch.texture);
    if (batch.source == OverlayBatch::Source::FontAtlas) texture = {fontTexture(*batch.font), false, 1};
    if (texture.id == 0) continue;  // an image whose texture is gone draws nothing
    // The batch's strongest tint (its alpha too where the texture's alpha varies) and
    // weakest alpha.
    std::uint8_t tint = 0, alpha = 255;
    for (std::uint32_t i = batch.firstVertex; i < batch.firstVertex + batch.vertexCount; ++i) {
      const glm::u8vec4 c = geometry_.vertices[i].color;
      tint = std::max({tint, c.x, c.y, c.z, texture.opaque ? std::uint8_t{0} : c.w});
      alpha = std::min(alpha, c.w);
    }
    // Blending can be skipped only when both the texture and every vertex of the batch are fully
    // opaque.
    const bool opaque = texture.opaque && alpha == 255;
    if (opaque == blending) {
      blending = !opaque;
      if (blending) glEnable(GL_BLEND);
      else glDisable(GL_BLEND);
    }
    if (const bool fontAtlas = batch.source == OverlayBatch::Source::FontAtlas; fontAtlas != coverage) {
      coverage = fontAtlas;
      glUniform1i(coverage_, coverage ? 1 : 0);
    }
    // The white texel has step 0, so its product is 0 and it takes the nearest sampler. A font
    // atlas has step 1, so text with alpha 255 gives 255 and keeps the linear filter of its own
    // texture, which binding sampler 0 restores.
    glBindSampler(0, texture.step * static_cast<float>(tint) <= 1.0f ? nearest_ : 0);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.firstVertex),
                 static_cast<GLsizei>(batch.vertexCount));
    ++stats.overlayBatches;
  }
  // A sampler left bound would go on overriding the filtering of whatever texture is next drawn
  // from unit 0.
  glBindSampler(0, 0);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace platform::render
