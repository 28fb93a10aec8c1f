/*
 * Turns recorded overlay commands into triangles and measures the result: each test fills an
 * Overlay, passes it to OverlayGeometry::build and inspects the vertices and batches. The fill
 * tests compare area and centroid instead of exact vertices, so the triangulation may change as
 * long as the covered region stays the same. The others check texture coordinates, the split into
 * batches and the glyph quads, whose expected values come from the font itself. Positions are in
 * pixels, with y growing downwards.
 */
#include "platform/render/OverlayGeometry.h"

#include "platform/render/Font.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform::render {
namespace {

// Reads the vertices as a plain triangle list, three per triangle and no index buffer. The
// absolute value makes winding irrelevant, but overlapping triangles count twice, so a fan that
// covers a region again shows up as too much area.
float area(const OverlayGeometry& g) {
  float total = 0;
  // Writing the bound as i + 2 < size avoids the wrap-around that size - 2 would have on an empty
  // list.
  for (std::size_t i = 0; i + 2 < g.vertices.size(); i += 3) {
    const glm::vec2 a = g.vertices[i].position, b = g.vertices[i + 1].position,
                    c = g.vertices[i + 2].position;
    total += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return total;
}

// Averages the triangle centres, weighted by area. It divides by the total area, so it needs some
// geometry: with none the result is NaN, which is why the empty fills are checked through
// vertices.empty() instead.
glm::vec2 centroid(const OverlayGeometry& g) {
  glm::vec2 weighted{0};
  float total = 0;
  for (std::size_t i = 0; i + 2 < g.vertices.size(); i += 3) {
    const glm::vec2 a = g.vertices[i].position, b = g.vertices[i + 1].position,
                    c = g.vertices[i + 2].position;
    const float w = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    weighted += (a + b + c) / 3.0f * w;
    total += w;
  }
  return weighted / total;
}

OverlayGeometry build(const ImageFill& fill, Rect rect = {100, 100, 200, 200}) {
  Overlay overlay;
  overlay.image(rect, TextureId{7}, glm::vec4(1), fill);
  OverlayGeometry g;
  g.build(overlay);
  return g;
}

TEST(OverlayGeometry, FillsCoverTheirShareFromTheirOrigin) {
  // The square spans 100..300; the centroid says which part is covered.
  struct Case {
    ImageFill fill;
    float share;
    glm::vec2 centroid;
  };
  // None ignores its amount of 0.3, and 1.7 counts as a full fill. The eighth turn clockwise from
  // the right covers the triangle (200,200), (300,200), (300,300): 5000 of 40000 square pixels,
  // with its centroid at (266.7, 233.3).
  const Case cases[] = {
      {{FillMethod::None, 0.3f}, 1, {200, 200}},
      {{FillMethod::Horizontal, 0.25f, FillOrigin::Left}, 0.25f, {125, 200}},
      {{FillMethod::Horizontal, 0.25f, FillOrigin::Right}, 0.25f, {275, 200}},
      {{FillMethod::Vertical, 0.5f, FillOrigin::Bottom}, 0.5f, {200, 250}},
      {{FillMethod::Vertical, 0.5f, FillOrigin::Top}, 0.5f, {200, 150}},
      {{FillMethod::Horizontal, 1.7f}, 1, {200, 200}},
      // Clockwise from the top edge, a quarter turn covers the top-right quadrant.
      {{FillMethod::Radial360, 0.25f, FillOrigin::Top, true}, 0.25f, {250, 150}},
      {{FillMethod::Radial360, 0.25f, FillOrigin::Top, false}, 0.25f, {150, 150}},
      {{FillMethod::Radial360, 0.5f, FillOrigin::Bottom, true}, 0.5f, {150, 200}},
      {{FillMethod::Radial360, 0.5f, FillOrigin::Left, true}, 0.5f, {200, 150}},
      {{FillMethod::Radial360, 0.125f, FillOrigin::Right, true},
       0.125f,
       {300 - 200.0f / 3 * 0.5f, 200 + 100.0f / 3}},
      {{FillMethod::Radial360, 1, FillOrigin::Bottom, true}, 1, {200, 200}},
  };
  for (const Case& c : cases) {
    const OverlayGeometry g = build(c.fill);
    SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.fill.method) << " amount "
                                    << c.fill.amount << " origin " << static_cast<int>(c.fill.origin));
    EXPECT_NEAR(area(g), c.share * 200 * 200, 1);
    const glm::vec2 middle = centroid(g);
    EXPECT_NEAR(middle.x, c.centroid.x, 1);
    EXPECT_NEAR(middle.y, c.centroid.y, 1);
  }
  // An empty fill must give no vertices at all, not triangles without area. A negative amount
  // counts as zero.
  EXPECT_TRUE(build({FillMethod::Radial360, 0}).vertices.empty());
  EXPECT_TRUE(build({FillMethod::Vertical, -1}).vertices.empty());
}

TEST(OverlayGeometry, RadialFillOfAWideImageReachesItsCorners) {
  // Three quarters of a 400 x 100 bar: the area is a share of the rectangle, not of a circle.
  const OverlayGeometry g = build({FillMethod::Radial360, 0.75f, FillOrigin::Top, true}, {0, 0, 400, 100});
  // Each quarter turn from the top sweeps one 200 x 50 quadrant, so three of them make 30000
  // square pixels although the corners do not lie at 45 degrees.
  EXPECT_NEAR(area(g), 0.75f * 400 * 100, 1);
}

TEST(OverlayGeometry, TextureCoordinatesFollowTheVisiblePart) {
  // Half a health bar from the left shows the left half of its picture (of the chosen uv rect).
  Overlay overlay;
  overlay.image({0, 0, 100, 20}, TextureId{3}, glm::vec4(1), {FillMethod::Horizontal, 0.5f},
                {0.5f, 0, 0.5f, 1});
  OverlayGeometry g;
  g.build(overlay);
  float maxU = 0, minU = 1;
  for (const OverlayVertex& v : g.vertices) {
    maxU = std::max(maxU, v.uv.x);
    minU = std::min(minU, v.uv.x);
    // The uv rect covers u from 0.5 to 1 over the full width, so the cut at x = 50 gets 0.5 + 0.5
    // * 0.5 = 0.75. If only the position were cut, the whole picture would be squeezed into half
    // the bar.
    EXPECT_NEAR(v.uv.x, 0.5f + v.position.x / 100 * 0.5f, 1e-5f);
  }
  EXPECT_FLOAT_EQ(minU, 0.5f);
  EXPECT_FLOAT_EQ(maxU, 0.75f);
}

TEST(OverlayGeometry, BatchesFollowTextureChangesInDrawingOrder) {
  const auto font = Font::loadFile(Font::defaultPath);
  Overlay overlay;
  overlay.rect({0, 0, 10, 10}, {1, 0, 0, 1});
  overlay.rect({10, 0, 10, 10}, {0, 1, 0, 0.5f});
  overlay.image({0, 0, 10, 10}, TextureId{1});
  overlay.image({0, 0, 10, 10}, TextureId{1});
  overlay.text(font, "Hi", {0, 0, 100, 30}, TextStyle{}, {1, 1, 1, 1});
  overlay.rect({0, 0, 10, 10}, {0, 0, 0, 0});  // invisible: no geometry
  overlay.image({0, 0, 10, 10}, TextureId{2});
  OverlayGeometry g;
  g.build(overlay);
  // Neighbouring commands with the same source and texture share a batch; the invisible rectangle
  // must neither add one nor split anything.
  ASSERT_EQ(g.batches.size(), 4u);
  EXPECT_EQ(g.batches[0].source, OverlayBatch::Source::Solid);
  EXPECT_EQ(g.batches[0].vertexCount, 12u);
  EXPECT_EQ(g.batches[1].texture, TextureId{1});
  EXPECT_EQ(g.batches[1].vertexCount, 12u);
  EXPECT_EQ(g.batches[2].source, OverlayBatch::Source::FontAtlas);
  EXPECT_EQ(g.batches[2].font, font.get());
  EXPECT_EQ(g.batches[2].vertexCount, 12u) << "two visible glyphs";
  EXPECT_EQ(g.batches[3].texture, TextureId{2});
  // Vertex 6 opens the second rectangle. Its alpha of 0.5 is 127.5 as a byte and has to round up
  // to 128.
  EXPECT_EQ(g.vertices[6].color, glm::u8vec4(0, 255, 0, 128));
  // Batches must cover the vertex array without gaps or overlaps: they start at 0, 12, 24 and 36.
  std::uint32_t next = 0;
  for (const OverlayBatch& b : g.batches) {
    EXPECT_EQ(b.firstVertex, next);
    next += b.vertexCount;
  }
  EXPECT_EQ(next, g.vertices.size());
}

TEST(OverlayGeometry, GlyphQuadsSampleTheirOwnAtlasTexels) {
  const auto font = Font::loadFile(Font::defaultPath);
  Overlay overlay;
  TextStyle style;
  style.pixelSize = 30;
  overlay.text(font, "Go", {0, 0, 200, 50}, style);
  OverlayGeometry g;
  g.build(overlay);
  ASSERT_EQ(g.vertices.size(), 12u);
  const Font::Atlas& atlas = font->atlas();
  // Looked up with the style's pixel size, so that it describes the glyph the quad was made from.
  // The checks below rely on vertices 0 and 2 being the top-left and bottom-right corners.
  const Font::AtlasGlyph& G = font->atlasGlyph(U'G', 30);
  // The first quad's corners are the 'G' texels, in 0..1 of the atlas as it ended up.
  EXPECT_FLOAT_EQ(g.vertices[0].uv.x, static_cast<float>(G.position.x) / static_cast<float>(atlas.width));
  EXPECT_FLOAT_EQ(g.vertices[2].uv.y,
                  static_cast<float>(G.position.y + G.size.y) / static_cast<float>(atlas.height));
  // On screen the quad has the glyph's size and sits on the baseline.
  EXPECT_FLOAT_EQ(g.vertices[2].position.x - g.vertices[0].position.x, static_cast<float>(G.size.x));
  // The text box starts at y = 0, so the ascent alone is the baseline's position.
  const float baseline = font->ascent(30);
  EXPECT_LT(g.vertices[0].position.y, baseline);
  EXPECT_NEAR(g.vertices[2].position.y, baseline, 2) << "a G barely dips below the baseline";
}

}  // namespace
}  // namespace platform::render
