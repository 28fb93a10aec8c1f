#pragma once
// The part of a texture an Image shows: a rectangle in texture pixels (from the top-left
// corner) and a pivot, as a share of the rectangle, that world-space users place it by.
#include <memory>

#include "platform/engine/FieldTraits.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Texture.h"

namespace platform::ui {

struct Sprite {
  std::shared_ptr<const Texture> texture;
  ScreenRect rect;
  Vec2 pivot{0, 0};

  // Null texture or an empty rectangle make an empty sprite; the rectangle is kept inside
  // the texture.
  static Sprite Create(std::shared_ptr<const Texture> texture, ScreenRect rect, Vec2 pivot);
  explicit operator bool() const { return texture && !rect.empty(); }
};

}  // namespace platform::ui

// Scripts and tests see a picture as its size; only the game sets one.
template <>
struct platform::FieldTraits<platform::ui::Sprite> {
  static constexpr const char* kind = "picture";
  static void read(const json&, platform::ui::Sprite&, LoadContext&) {
    throw FieldError("a picture is set by the game only");
  }
  static json write(const platform::ui::Sprite& s) {
    if (!s) return nullptr;
    return json{{"width", s.rect.width}, {"height", s.rect.height}};
  }
};
