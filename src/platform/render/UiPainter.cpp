/*
 * Turns a list of UI draw items into overlay commands, in list order. paint() scales each item's
 * rectangle to renderer pixels and hands it on by kind: plain rectangles go straight out, while
 * images try a run-time texture first, then a sprite, then a plain coloured quad. The two fonts
 * are loaded once by the constructor and shared by every text drawn later; without them text()
 * draws nothing.
 */
#include "platform/render/UiPainter.h"

#include "platform/render/Font.h"
#include "platform/render/RenderError.h"

#include <algorithm>
#include <cmath>

namespace platform::render {
namespace {

glm::vec4 toVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Method and origin are cast by number, so the UI's enums and the renderer's must keep their
// values in step.
ImageFill toFill(const ui::ImageFill& f) {
  return {static_cast<FillMethod>(f.method), f.amount, static_cast<FillOrigin>(f.origin), f.clockwise};
}

TextStyle toStyle(ui::TextAlignment alignment, float pixelSize) {
  TextStyle style;
  style.pixelSize = pixelSize;
  // The alignment's number is read as row * 3 + column: 5 gives column 2 (Right) and row 1
  // (Middle).
  const int a = static_cast<int>(alignment);
  style.horizontal = a % 3 == 0 ? HorizontalAlign::Left : a % 3 == 1 ? HorizontalAlign::Center : HorizontalAlign::Right;
  style.vertical = a / 3 == 0 ? VerticalAlign::Top : a / 3 == 1 ? VerticalAlign::Middle : VerticalAlign::Bottom;
  return style;
}

// The part of `r` a horizontal or vertical fill leaves showing (as OverlayGeometry cuts it).
Rect filledPart(Rect r, const ImageFill& fill) {
  const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
  if (fill.method == FillMethod::Horizontal) {
    const float w = r.width * amount;
    // The edge moves before the width shrinks, because right() depends on the width. A bar at x
    // 10, 200 wide, filled 0.25 from the right becomes 50 wide at x 160.
    if (fill.origin == FillOrigin::Right) r.x = r.right() - w;
    r.width = w;
  } else if (fill.method == FillMethod::Vertical) {
    const float h = r.height * amount;
    if (fill.origin != FillOrigin::Top) r.y = r.bottom() - h;
    r.height = h;
  }
  return r;
}

// Square corners of `corner` pixels from the picture's outer `border` share, the rest
// stretched between them.
void nineSlice(const Rect& r, TextureId texture, const glm::vec4& color, float border, Overlay& out) {
  // Capped at half of each side so opposite corners never cross: 100 x 40 gives 8.8 pixels, while
  // a bar 3 pixels high gives 1.5 instead of the minimum of 2.
  const float corner = std::min({std::clamp(std::min(r.width, r.height) * 0.22f, 2.0f, 16.0f), r.width / 2, r.height / 2});
  const float xs[4] = {r.x, r.x + corner, r.right() - corner, r.right()};
  const float ys[4] = {r.y, r.y + corner, r.bottom() - corner, r.bottom()};
  const float uv[4] = {0, border, 1 - border, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const Rect part{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      // Drops middle strips squeezed to nothing by the corners, and all nine parts of a bar filled
      // to 0.
      if (part.width <= 0 || part.height <= 0) continue;
      out.image(part, texture, color, {}, {uv[i], uv[j], uv[i + 1] - uv[i], uv[j + 1] - uv[j]});
    }
}

}  // namespace

UiPainter::UiPainter(Renderer& renderer) : sprites_(renderer), textures_(renderer) {
  try {
    regular_ = Font::loadFile(Font::defaultPath);
  } catch (const RenderError& e) {
    fontProblem_ = e.what();
    return;
  }
  try {
    bold_ = Font::loadFile(Font::defaultBoldPath);
  } catch (const RenderError&) {
    // fontProblem_ stays empty here. Setting bold_ whenever regular_ loaded lets text() test
    // regular_ alone.
    bold_ = regular_;  // bold text in the regular face beats no text
  }
}

UiPainter::~UiPainter() = default;

void UiPainter::paint(const std::vector<ui::DrawItem>& items, glm::vec2 scale, Overlay& out) {
  textures_.releaseUnused();
  for (const ui::DrawItem& item : items) {
    const Rect rect{item.rect.x * scale.x, item.rect.y * scale.y, item.rect.width * scale.x,
                    item.rect.height * scale.y};
    switch (item.kind) {
      case ui::DrawItem::Kind::Rect:
        out.add(OverlayQuad{rect, toVec4(item.color), {}, {0, 0, 1, 1}, toFill(item.fill)});
        break;
      case ui::DrawItem::Kind::Image: image(item, rect, out); break;
      case ui::DrawItem::Kind::Text: text(item, rect, scale.y, out); break;
    }
  }
}

void UiPainter::image(const ui::DrawItem& item, const Rect& rect, Overlay& out) {
  const glm::vec4 color = toVec4(item.color);
  const ImageFill fill = toFill(item.fill);
  if (item.texture) {
    // No id means the renderer refused the picture, and the item then falls through to its sprite.
    if (const TextureId texture = textures_.find(item.texture)) {
      const ui::ScreenRect& uv = item.textureRect;
      out.image(rect, texture, color, fill, {uv.x, uv.y, uv.width, uv.height});
      return;
    }
  }
  const SpriteLibrary::Sprite* sprite = sprites_.find(item.sprite);
  if (!sprite) {
    out.add(OverlayQuad{rect, color, {}, {0, 0, 1, 1}, fill, item.rotation});
  } else if (sprite->stretch == SpriteLook::Stretch::NineSlice && fill.method != FillMethod::Radial360 &&
             item.rotation == 0) {
    // A partly filled rounded bar is a shorter rounded bar, not a cut-off one.
    nineSlice(fill.method == FillMethod::None ? rect : filledPart(rect, fill), sprite->texture, color,
              sprite->border, out);
  } else {
    out.image(rect, sprite->texture, color, fill, {0, 0, 1, 1}, item.rotation);
  }
}

void UiPainter::text(const ui::DrawItem& item, const Rect& rect, float scale, Overlay& out) {
  if (!regular_ || item.fontSize <= 0) return;
  const std::shared_ptr<Font>& font = item.bold ? bold_ : regular_;
  const TextStyle style = toStyle(item.alignment, item.fontSize * scale);
  const glm::vec4 color = toVec4(item.color);
  // Perceived brightness from 0 to 1: yellow scores 0.89 and gets a shadow, pure blue scores 0.11
  // and does not.
  const float light = 0.3f * color.x + 0.59f * color.y + 0.11f * color.z;
  if (light > 0.5f) {
    // At least one pixel, growing with the text: size 14 gives 1, size 40 gives 3. The shadow's
    // alpha follows the text's, so both fade together.
    const float offset = std::max(1.0f, std::round(style.pixelSize / 16));
    const Rect shadow{rect.x + offset, rect.y + offset, rect.width, rect.height};
    out.text(font, item.text, shadow, style, {0, 0, 0, 0.45f * color.w});
  }
  out.text(font, item.text, rect, style, color);
}

}  // namespace platform::render
