#include "platform/render/OverlayGeometry.h"

#include "platform/render/Font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace platform::render {
namespace {

glm::u8vec4 toBytes(const glm::vec4& color) {
  const glm::vec4 c = glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f;
  return {static_cast<std::uint8_t>(c.x), static_cast<std::uint8_t>(c.y), static_cast<std::uint8_t>(c.z),
          static_cast<std::uint8_t>(c.w)};
}

class Builder {
 public:
  explicit Builder(OverlayGeometry& out) : out_(out) {}

  void quad(const OverlayQuad& q) {
    if (q.rect.width <= 0 || q.rect.height <= 0 || q.color.w <= 0) return;
    begin(q.texture ? OverlayBatch::Source::Texture : OverlayBatch::Source::Solid, q.texture, nullptr);
    const glm::u8vec4 color = toBytes(q.color);
    // A turned quad turns about its centre; y grows downwards, so a positive angle turns
    // clockwise on screen.
    const float radians = q.rotation * std::numbers::pi_v<float> / 180;
    const glm::vec2 centre = q.rect.center(), turn{std::cos(radians), std::sin(radians)};
    const auto turned = [&](glm::vec2 p) {
      if (q.rotation == 0) return p;
      const glm::vec2 d = p - centre;
      return centre + glm::vec2(d.x * turn.x - d.y * turn.y, d.x * turn.y + d.y * turn.x);
    };
    // Texture coordinates follow the position inside the rectangle, so a partly filled
    // image shows the matching part of its picture rather than a squashed whole.
    const auto at = [&](glm::vec2 p) {
      const glm::vec2 f{(p.x - q.rect.x) / q.rect.width, (p.y - q.rect.y) / q.rect.height};
      return OverlayVertex{turned(p), {q.uv.x + f.x * q.uv.width, q.uv.y + f.y * q.uv.height}, color};
    };
    const float amount = std::clamp(q.fill.amount, 0.0f, 1.0f);
    Rect r = q.rect;
    switch (q.fill.method) {
      case FillMethod::None: break;
      case FillMethod::Horizontal:
        r.width *= amount;
        if (q.fill.origin == FillOrigin::Right) r.x = q.rect.right() - r.width;
        break;
      case FillMethod::Vertical:
        r.height *= amount;
        if (q.fill.origin != FillOrigin::Top) r.y = q.rect.bottom() - r.height;
        break;
      case FillMethod::Radial360:
        if (amount < 1) return radial(q, amount, at);
        break;
    }
    if (r.width <= 0 || r.height <= 0) return;
    const OverlayVertex a = at({r.x, r.y}), b = at({r.right(), r.y}), c = at({r.right(), r.bottom()}),
                        d = at({r.x, r.bottom()});
    emit({a, b, c, a, c, d});
  }

  void text(const OverlayText& t) {
    if (!t.font || t.text.empty() || t.color.w <= 0) return;
    Font& font = *t.font;
    if (std::find(fonts_.begin(), fonts_.end(), &font) == fonts_.end()) {
      // Safe now: nothing built this frame points into this font's atlas yet.
      font.recycleAtlasIfFull();
      fonts_.push_back(&font);
    }
    begin(OverlayBatch::Source::FontAtlas, {}, &font);
    const TextLayout layout = layoutText(font, t.text, t.style, t.box);
    const glm::u8vec4 color = toBytes(t.color);
    for (const PlacedGlyph& g : layout.glyphs) {
      const Font::AtlasGlyph& baked = font.atlasGlyph(g.codepoint, layout.pixelSize);
      if (baked.size.x == 0) continue;
      const float k = layout.pixelSize / static_cast<float>(baked.bakedSize);
      glm::vec2 topLeft = g.pen + baked.offset * k;
      if (k == 1) topLeft = glm::floor(topLeft + 0.5f);  // at the baked size whole pixels keep glyphs crisp
      const glm::vec2 size = glm::vec2(baked.size) * k;
      // Texture coordinates in texels for now: the atlas may still grow this frame.
      const glm::vec2 t0 = baked.position, t1 = baked.position + baked.size;
      const OverlayVertex a{topLeft, t0, color}, b{{topLeft.x + size.x, topLeft.y}, {t1.x, t0.y}, color},
          c{topLeft + size, t1, color}, d{{topLeft.x, topLeft.y + size.y}, {t0.x, t1.y}, color};
      emit({a, b, c, a, c, d});
    }
  }

  // Turns the texel coordinates of glyph quads into 0..1 once every atlas has its final size.
  void finish() {
    if (!out_.batches.empty() && out_.batches.back().vertexCount == 0) out_.batches.pop_back();
    for (const OverlayBatch& batch : out_.batches) {
      if (batch.source != OverlayBatch::Source::FontAtlas) continue;
      const glm::vec2 size(batch.font->atlas().width, batch.font->atlas().height);
      for (std::uint32_t i = 0; i < batch.vertexCount; ++i) out_.vertices[batch.firstVertex + i].uv /= size;
    }
  }

 private:
  template <typename At>
  void radial(const OverlayQuad& q, float amount, const At& at) {
    if (amount <= 0) return;
    // Angles in degrees clockwise on screen from straight up; the sweep starts at the edge
    // named by the origin. Points are found on the unit square and then stretched to the
    // rectangle, so the fill reaches the corners of any aspect.
    float start = 180;  // Bottom
    if (q.fill.origin == FillOrigin::Top) start = 0;
    if (q.fill.origin == FillOrigin::Right) start = 90;
    if (q.fill.origin == FillOrigin::Left) start = 270;
    const float sweep = 360 * amount * (q.fill.clockwise ? 1.0f : -1.0f);
    const glm::vec2 center = q.rect.center(), half{q.rect.width / 2, q.rect.height / 2};
    const auto edgePoint = [&](float degrees) {
      const float radians = degrees * std::numbers::pi_v<float> / 180;
      const glm::vec2 dir{std::sin(radians), -std::cos(radians)};
      return center + dir / std::max(std::abs(dir.x), std::abs(dir.y)) * half;
    };
    std::array<float, 7> angles{};
    std::size_t count = 0;
    angles[count++] = start;
    // Square corners lie at 45 + 90k degrees; each one passed becomes a fan vertex.
    const float step = sweep > 0 ? 90.0f : -90.0f;
    float corner = sweep > 0 ? std::floor((start - 45) / 90) * 90 + 45 + 90
                             : std::ceil((start - 45) / 90) * 90 + 45 - 90;
    while ((sweep > 0 ? corner < start + sweep : corner > start + sweep) && count < angles.size() - 1) {
      angles[count++] = corner;
      corner += step;
    }
    angles[count++] = start + sweep;
    const OverlayVertex middle = at(center);
    for (std::size_t i = 0; i + 1 < count; ++i)
      emit({middle, at(edgePoint(angles[i])), at(edgePoint(angles[i + 1]))});
  }

  void begin(OverlayBatch::Source source, TextureId texture, Font* font) {
    if (!out_.batches.empty()) {
      const OverlayBatch& last = out_.batches.back();
      if (last.source == source && last.texture == texture && last.font == font) return;
      if (last.vertexCount == 0) out_.batches.pop_back();
    }
    out_.batches.push_back({source, texture, font, static_cast<std::uint32_t>(out_.vertices.size()), 0});
  }

  void emit(std::initializer_list<OverlayVertex> vertices) {
    out_.vertices.insert(out_.vertices.end(), vertices.begin(), vertices.end());
    out_.batches.back().vertexCount += static_cast<std::uint32_t>(vertices.size());
  }

  OverlayGeometry& out_;
  std::vector<Font*> fonts_;
};

}  // namespace

void OverlayGeometry::build(const Overlay& overlay, std::size_t first) {
  vertices.clear();
  batches.clear();
  Builder builder(*this);
  const auto& commands = overlay.commands();
  for (std::size_t i = first; i < commands.size(); ++i) {
    const OverlayCommand& command = commands[i];
    if (const auto* quad = std::get_if<OverlayQuad>(&command)) {
      builder.quad(*quad);
    } else {
      builder.text(std::get<OverlayText>(command));
    }
  }
  builder.finish();
}

}  // namespace platform::render
