/*
 * Exercises a renderer that draws nothing but still keeps count of meshes, textures and frames.
 * Tests queue items in its frame, present it, and read the statistics that a real drawing would
 * have given. Requests for pixels or a screenshot are answered with an error inside the result.
 */
#include "platform/render/null/NullRenderer.h"

#include "platform/render/ProceduralMeshes.h"
#include "platform/render/RenderError.h"

#include <gtest/gtest.h>

namespace platform::render {
namespace {

TEST(NullRenderer, CountsWhatEachFrameDrawsAndSkipsMissingMeshes) {
  NullRenderer renderer;
  const MeshId box = renderer.createMesh(makeBox());
  const MeshId sphere = renderer.createMesh(makeSphere(0.5f, 8, 4));
  const MeshId gone = renderer.createMesh(makeBox());
  renderer.destroyMesh(gone);
  EXPECT_TRUE(renderer.hasMesh(box));
  EXPECT_FALSE(renderer.hasMesh(gone));

  // The reference stays usable after present, which empties the lists of this same frame object.
  Frame& frame = renderer.frame();
  frame.camera.fieldOfView = 45;
  // The destroyed mesh and the default id, which names no mesh, are the two that get skipped; the
  // remaining three are drawn.
  for (const MeshId mesh : {box, box, sphere, gone, MeshId{}})
    frame.draws.push_back({mesh, glm::mat4(1), {}});
  frame.lights.push_back({});
  frame.overlay.rect({0, 0, 10, 10}, glm::vec4(1));
  renderer.present();

  const FrameStats& stats = renderer.lastFrameStats();
  EXPECT_EQ(stats.frame, 1u);
  EXPECT_EQ(stats.drawItems, 5u);
  EXPECT_EQ(stats.drawn, 3u);
  // Nothing is batched here: the two boxes share a mesh and still count as two calls.
  EXPECT_EQ(stats.drawCalls, 3u);
  EXPECT_EQ(stats.skipped, 2u);
  EXPECT_EQ(stats.triangles, 12u + 12u + makeSphere(0.5f, 8, 4).triangleCount());
  EXPECT_EQ(stats.lights, 1u);
  EXPECT_EQ(stats.overlayCommands, 1u);

  // The lists start empty for the next frame; the camera stays as set.
  EXPECT_TRUE(frame.draws.empty());
  EXPECT_TRUE(frame.lights.empty());
  EXPECT_TRUE(frame.overlay.empty());
  EXPECT_EQ(frame.camera.fieldOfView, 45);
  renderer.present();
  EXPECT_EQ(renderer.lastFrameStats().frame, 2u);
  EXPECT_EQ(renderer.lastFrameStats().drawn, 0u);
}

TEST(NullRenderer, RefusesBadResourcesAndKeepsWhatItHad) {
  NullRenderer renderer;
  const MeshId good = renderer.createMesh(makeBox());
  MeshData broken = makeBox();
  // The box's 12 triangles use 36 indices. This one begins a triangle that is never completed, and
  // 99 lies beyond any vertex those 36 could need.
  broken.indices.push_back(99);
  try {
    renderer.createMesh(broken);
    FAIL() << "a broken mesh was accepted";
  } catch (const RenderError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot create mesh"), std::string::npos) << e.what();
  }
  // The refused mesh must not disturb those created before it.
  EXPECT_TRUE(renderer.hasMesh(good));
  EXPECT_THROW(renderer.createTexture(Image{}), RenderError);
  // This renderer has not handed out any texture id yet, so 42 is unknown to it.
  EXPECT_THROW(renderer.updateTexture(TextureId{42}, Image(1, 1)), RenderError);
  const TextureId texture = renderer.createTexture(Image(2, 2));
  EXPECT_TRUE(renderer.hasTexture(texture));
  // An update may change the size of the picture, here from 2 x 2 to 4 x 4.
  EXPECT_NO_THROW(renderer.updateTexture(texture, Image(4, 4)));
  renderer.destroyTexture(texture);
  EXPECT_FALSE(renderer.hasTexture(texture));
}

TEST(NullRenderer, HandlesAreNeverReusedAndInstancesAreIndependent) {
  NullRenderer a, b;
  const MeshId first = a.createMesh(makeBox());
  a.destroyMesh(first);
  const MeshId second = a.createMesh(makeBox());
  // If ids were used again, an old handle would quietly refer to the newer mesh.
  EXPECT_NE(first, second);
  EXPECT_FALSE(a.hasMesh(first));
  // Another renderer's handles mean nothing here, and its frames are its own.
  b.frame().draws.push_back({second, glm::mat4(1), {}});
  b.present();
  // The mesh exists only in a, so b finds nothing under that id and skips it.
  EXPECT_EQ(b.lastFrameStats().skipped, 1u);
  EXPECT_EQ(a.framesPresented(), 0u);
  EXPECT_EQ(b.framesPresented(), 1u);
}

TEST(NullRenderer, HasNoPixelsAndSaysSo) {
  NullRenderer renderer({320, 200});
  EXPECT_EQ(renderer.screenSize(), glm::ivec2(320, 200));
  renderer.setScreenSize({640, 480});
  EXPECT_EQ(renderer.screenSize(), glm::ivec2(640, 480));
  renderer.present();
  const PixelReadback pixels = renderer.readPixels();
  EXPECT_FALSE(pixels.ok());
  EXPECT_NE(pixels.error.find("no rendering"), std::string::npos);
  auto shot = renderer.saveScreenshot("/tmp/never-written.png");
  // The answer has to be there at once, without waiting. A future whose work was put off until get
  // would report deferred here, not ready.
  ASSERT_EQ(shot.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  const ScreenshotResult result = shot.get();
  EXPECT_FALSE(result.ok());
  EXPECT_NE(result.error.find("no rendering"), std::string::npos) << result.error;
  EXPECT_NE(result.error.find("/tmp/never-written.png"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace platform::render
