#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

float Canvas::pixelsPerUnit(Vec2 screen) const {
  if (scaleMode_ == CanvasScaleMode::ConstantPixelSize || referenceResolution_.x <= 0 || referenceResolution_.y <= 0 ||
      screen.x <= 0 || screen.y <= 0)
    return scaleFactor_ > 0 ? scaleFactor_ : 1;
  // Blending in log space keeps a 2x wider and 2x shorter screen at scale 1 for match 0.5,
  // where a plain average would grow it.
  const float byWidth = std::log2(screen.x / referenceResolution_.x);
  const float byHeight = std::log2(screen.y / referenceResolution_.y);
  const float match = std::clamp(matchWidthOrHeight_, 0.0f, 1.0f);
  return std::exp2(byWidth + (byHeight - byWidth) * match);
}

void Canvas::describe(TypeBuilder<Canvas>& t) {
  t.field("scaleMode", &Canvas::scaleMode_)
      .field("referenceResolution", &Canvas::referenceResolution_)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight_)
      .field("scaleFactor", &Canvas::scaleFactor_)
      .field("sortOrder", &Canvas::sortOrder_);
}

}  // namespace platform::ui
