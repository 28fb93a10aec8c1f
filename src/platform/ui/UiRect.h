#pragma once
#include "platform/engine/TypeRegistry.h"

namespace platform::ui {

// Where a widget sits inside its parent's rectangle, in canvas units with y growing
// downwards. The anchors are fractions of the parent (0,0 its top-left corner, 1,1 its
// bottom-right); anchored at one point the widget keeps its size, anchored at two
// it stretches with the parent, sizeDelta adding to the anchors' span. anchoredPosition
// moves the pivot away from the anchors' own pivot point. The transform's local scale
// scales the widget and its children about the pivot.
//
// An object under a canvas without a UiRect fills its parent.
class UiRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // Anchors both at `anchor`, pivot there too, at `position` with `size`.
  void place(Vec2 anchor, Vec2 position, Vec2 size);
  // Anchored to the parent's edges with the given insets (left, top, right, bottom).
  void stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);

  static void describe(TypeBuilder<UiRect>& t);
};

}  // namespace platform::ui
