#include "platform/render/Overlay.h"

namespace platform::render {

void Overlay::rect(const Rect& rect, const glm::vec4& color) {
  OverlayQuad quad;
  quad.rect = rect;
  quad.color = color;
  commands_.push_back(quad);
}

void Overlay::image(const Rect& rect, TextureId texture, const glm::vec4& tint, const ImageFill& fill,
                    const Rect& uv, float rotation) {
  commands_.push_back(OverlayQuad{rect, tint, texture, uv, fill, rotation});
}

void Overlay::text(std::shared_ptr<Font> font, std::string text, const Rect& box, const TextStyle& style,
                   const glm::vec4& color) {
  commands_.push_back(OverlayText{std::move(font), std::move(text), box, style, color});
}

}  // namespace platform::render
