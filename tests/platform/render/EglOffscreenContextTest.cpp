/*
 * Checks that a GL context made without a window draws exactly what an offscreen SDL window draws,
 * and that two such contexts do not depend on each other's lifetime. Both tests send one fixed
 * scene through drawScene, which fills the renderer's frame, presents it and reads the pixels
 * back, so pictures can be compared by value. Each renderer borrows its context and is destroyed
 * before it. Where a context can't be made, the RenderError turns into a skip.
 */
#include "platform/render/gl/EglOffscreenContext.h"

#include "platform/render/ProceduralMeshes.h"
#include "platform/render/RenderError.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/SdlGlWindow.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <memory>

namespace platform::render {
namespace {

constexpr glm::ivec2 size{160, 120};

// A lit, a transparent and an unlit item over a clear colour, with fog. The renderer makes
// its context current to draw, not to take a mesh, so the test does that itself.
Image drawScene(GlRenderer& renderer, GlContext& context) {
  context.makeCurrent();
  Frame& frame = renderer.frame();
  frame.camera.position = {0, 0, -4};
  frame.camera.clearColor = {0.1f, 0.2f, 0.3f, 1};
  frame.camera.fieldOfView = 50;
  frame.sun.direction = glm::normalize(glm::vec3(-1, 0, 0.3f));
  frame.environment.fog = true;
  frame.environment.fogColor = {0.5f, 0.5f, 0.6f};
  frame.environment.fogStart = 2;
  frame.environment.fogEnd = 12;
  const MeshId cube = renderer.createMesh(makeBox());
  DrawItem lit{cube, glm::rotate(glm::mat4(1), glm::radians(45.0f), glm::vec3(0, 1, 0)), {}};
  lit.material.color = {0.9f, 0.1f, 0.1f, 1};
  DrawItem glass{cube, glm::translate(glm::mat4(1), glm::vec3(0.6f, 0.3f, -1)), {}};
  glass.material.color = {0.2f, 0.9f, 0.2f, 0.5f};
  DrawItem flat{cube, glm::translate(glm::mat4(1), glm::vec3(-1.5f, -0.8f, 3)), {}};
  flat.material.color = {0.9f, 0.9f, 0.2f, 1};
  flat.material.unlit = true;
  // Assigned rather than appended, so a second call on the same renderer draws these three items
  // and no leftovers.
  frame.draws = {lit, glass, flat};
  renderer.present();
  PixelReadback pixels = renderer.readPixels();
  // EXPECT, since ASSERT returns without a value and can't be used in a function that returns an
  // Image.
  EXPECT_TRUE(pixels.ok()) << pixels.error;
  return std::move(pixels.image);
}

TEST(EglOffscreenContext, DrawsTheSamePictureAsAnOffscreenSdlWindow) {
  std::unique_ptr<EglOffscreenContext> context;
  try {
    context = std::make_unique<EglOffscreenContext>(size);
  } catch (const RenderError& e) {
    GTEST_SKIP() << "no surfaceless EGL here: " << e.what();
  }
  // Declared outside the block so the picture outlives the renderer that drew it.
  Image withoutWindow;
  {
    GlRenderer renderer(*context);
    EXPECT_EQ(renderer.screenSize(), size);
    withoutWindow = drawScene(renderer, *context);
  }
  ASSERT_EQ(withoutWindow.width(), size.x);
  std::unique_ptr<SdlGlWindow> window;
  try {
    WindowOptions options;
    options.size = size;
    options.mode = WindowMode::Offscreen;
    window = std::make_unique<SdlGlWindow>(options);
  } catch (const RenderError& e) {
    GTEST_SKIP() << "no offscreen SDL window to compare with: " << e.what();
  }
  GlRenderer renderer(*window);
  const Image withWindow = drawScene(renderer, *window);
  ASSERT_EQ(withWindow.width(), size.x);
  // Counted first and checked once, so a mismatch gives one number instead of up to 160 * 120 =
  // 19200 failures.
  int differing = 0;
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x) differing += withWindow.pixel(x, y) != withoutWindow.pixel(x, y);
  EXPECT_EQ(differing, 0);
  // Two equally blank pictures would also match; the centre (80, 60) must differ from the corner.
  EXPECT_NE(withoutWindow.pixel(size.x / 2, size.y / 2), withoutWindow.pixel(0, 0)) << "something was drawn";
}

TEST(EglOffscreenContext, TwoAtOnceEachKeepDrawingWhenTheOtherGoes) {
  std::unique_ptr<EglOffscreenContext> first, second;
  try {
    first = std::make_unique<EglOffscreenContext>(size);
    second = std::make_unique<EglOffscreenContext>(glm::ivec2(80, 60));
  } catch (const RenderError& e) {
    GTEST_SKIP() << "no surfaceless EGL here: " << e.what();
  }
  // Held by pointer so that it can be destroyed mid-test, ahead of its context.
  auto one = std::make_unique<GlRenderer>(*first);
  GlRenderer two(*second);
  const Image before = drawScene(two, *second);
  EXPECT_EQ(two.screenSize(), glm::ivec2(80, 60));
  // Leaves the first context current, so the last drawScene has to switch back to the second.
  drawScene(*one, *first);
  one.reset();
  first.reset();  // the display they share stays started
  const Image after = drawScene(two, *second);
  ASSERT_EQ(after.width(), 80);
  EXPECT_EQ(after.pixel(40, 30), before.pixel(40, 30));
  EXPECT_EQ(after.pixel(0, 0), before.pixel(0, 0));
}

}  // namespace
}  // namespace platform::render
