/*
 * Records UI drawing as a list of quad and text commands, in call order, so later ones lie on top.
 * lastCover() searches that list for the topmost quad that hides everything recorded before it.
 */
#include "platform/render/Overlay.h"

#include <cmath>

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

std::optional<std::size_t> Overlay::lastCover(const Rect& screen,
                                               const std::function<bool(TextureId)>& opaqueTexture) const {
  // Goes from the last command to the first; the test runs before the decrement, so the unsigned
  // index stops at 0.
  for (std::size_t i = commands_.size(); i-- > 0;) {
    const auto* q = std::get_if<OverlayQuad>(&commands_[i]);
    // Whole turns such as 720 degrees count as unrotated.
    if (!q || q->color.w < 1 || std::fmod(q->rotation, 360.0f) != 0) continue;
    if (q->fill.method != FillMethod::None && q->fill.amount < 1) continue;
    if (q->rect.x > screen.x || q->rect.y > screen.y || q->rect.right() < screen.right() ||
        q->rect.bottom() < screen.bottom())
      continue;
    // The callback is asked last, and only for quads that have a texture.
    if (q->texture != TextureId{} && !opaqueTexture(q->texture)) continue;
    return i;
  }
  return std::nullopt;
}

}  // namespace platform::render
