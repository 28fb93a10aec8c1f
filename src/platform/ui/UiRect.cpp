/*
 * Fills in the anchor fields for two common cases, a widget pinned to a point and one stretched
 * over its parent.
 */
#include "platform/ui/UiRect.h"

namespace platform::ui {

void UiRect::place(Vec2 anchor, Vec2 position, Vec2 size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

void UiRect::stretch(float left, float top, float right, float bottom) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // With left 10 and right 30 in a parent 200 wide, the width is 160 and the centre shifts by -10,
  // giving 10 to 170.
  sizeDelta = {-(left + right), -(top + bottom)};
  anchoredPosition = {(left - right) * 0.5f, (top - bottom) * 0.5f};
}

void UiRect::describe(TypeBuilder<UiRect>& t) {
  t.field("anchorMin", &UiRect::anchorMin)
      .field("anchorMax", &UiRect::anchorMax)
      .field("pivot", &UiRect::pivot)
      .field("anchoredPosition", &UiRect::anchoredPosition)
      .field("sizeDelta", &UiRect::sizeDelta);
}

}  // namespace platform::ui
