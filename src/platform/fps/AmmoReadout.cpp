/*
 * Keeps the ammunition counter's text and position in step with fields that other code writes:
 * awake captures the resting position and lateUpdate rewrites both from the current values.
 */
#include "platform/fps/AmmoReadout.h"

namespace platform::fps {

void AmmoReadout::awake() {
  if (!text) text = gameObject().getComponent<ui::Text>();
  if (auto* rect = gameObject().getComponent<ui::UiRect>()) basePosition_ = rect->anchoredPosition;
  horizontalOffsetAmt = horizontalOffset;
  verticalOffsetAmt = verticalOffset;
}

void AmmoReadout::lateUpdate() {
  if (text && text->enabled())
    text->setText(showMags ? std::to_string(bulletsLeft) + " / " + std::to_string(ammo) : std::to_string(ammo));
  // Adding to the stored base, not to the current position, keeps the offset from piling up: base
  // 100 with offset 20 stays at 120 each frame.
  if (auto* rect = gameObject().getComponent<ui::UiRect>())
    rect->anchoredPosition = basePosition_ + Vec2(horizontalOffsetAmt, verticalOffsetAmt);
}

void AmmoReadout::describe(TypeBuilder<AmmoReadout>& t) {
  using A = AmmoReadout;
  t.field("text", &A::text).field("bulletsLeft", &A::bulletsLeft).field("ammo", &A::ammo);
  t.field("showMags", &A::showMags).field("horizontalOffset", &A::horizontalOffset);
  t.field("verticalOffset", &A::verticalOffset).field("horizontalOffsetAmt", &A::horizontalOffsetAmt);
  t.field("verticalOffsetAmt", &A::verticalOffsetAmt);
}

}  // namespace platform::fps
