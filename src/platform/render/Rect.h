#pragma once
#include "platform/render/Glm.h"

namespace platform::render {

// A screen rectangle in pixels: origin at the top-left corner of the screen, y grows downwards.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  float right() const { return x + width; }
  float bottom() const { return y + height; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool contains(glm::vec2 p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
  bool operator==(const Rect&) const = default;
};

}  // namespace platform::render
