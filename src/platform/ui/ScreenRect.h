#pragma once
#include "platform/engine/Math.h"

namespace platform::ui {

// A rectangle in screen pixels: origin at the top-left corner, y growing downwards.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;

  float right() const { return x + width; }
  float bottom() const { return y + height; }
  Vec2 min() const { return {x, y}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool empty() const { return width <= 0 || height <= 0; }
  // Half-open, so two widgets that share an edge never both take a touch on it.
  bool contains(Vec2 p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
  bool operator==(const ScreenRect&) const = default;
};

}  // namespace platform::ui
