/*
 * Builds sprites whose rectangle has been fitted to the texture.
 */
#include "platform/ui/Sprite.h"

#include <algorithm>

namespace platform::ui {

Sprite Sprite::Create(std::shared_ptr<const Texture> texture, ScreenRect rect, Vec2 pivot) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return {};
  const auto w = static_cast<float>(texture->width());
  const auto h = static_cast<float>(texture->height());
  // The corner is settled first because the size limit depends on it: x 80 and width 50 in a 100
  // pixel texture leave width 20.
  rect.x = std::clamp(rect.x, 0.0f, w);
  rect.y = std::clamp(rect.y, 0.0f, h);
  rect.width = std::clamp(rect.width, 0.0f, w - rect.x);
  rect.height = std::clamp(rect.height, 0.0f, h - rect.y);
  if (rect.empty()) return {};
  return {std::move(texture), rect, pivot};
}

}  // namespace platform::ui
