#include "platform/render/gl/GlRenderer.h"

#include "platform/render/Font.h"
#include "platform/render/ProceduralMeshes.h"
#include "platform/render/RenderError.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlShaders.h"
#include "platform/render/gl/SdlGlWindow.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace platform::render {
namespace {

constexpr glm::ivec2 size{160, 120};
constexpr glm::vec4 clear{0.1f, 0.2f, 0.3f, 1};

// 0.2 becomes 51, but 0.1 gives 25.5, halfway between two bytes, so comparisons with the clear
// colour need a tolerance of 1.
glm::ivec4 bytes(glm::vec4 c) { return glm::ivec4(glm::round(c * 255.0f)); }

// Renders offscreen through SDL's offscreen driver (EGL + Mesa's software rasteriser
// here); every test skips where no OpenGL 3.3 core context can be made.
class GlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      WindowOptions options;
      options.title = "render test";
      options.size = size;
      options.mode = WindowMode::Offscreen;
      window = std::make_unique<SdlGlWindow>(options);
      renderer = std::make_unique<GlRenderer>(*window);
    } catch (const RenderError& e) {
      // The skip returns from SetUp at once, so the code below never uses an empty renderer.
      // GoogleTest then leaves out the test body but still calls TearDown.
      GTEST_SKIP() << "no OpenGL 3.3 core context here: " << e.what();
    }
    Frame& frame = renderer->frame();
    // Without a rotation the camera looks along +Z, so things at the origin are 4 units ahead and
    // a larger z is farther away. With 50 degrees from top to bottom, about 3.7 units of height
    // are visible at the origin.
    frame.camera.position = {0, 0, -4};
    frame.camera.clearColor = clear;
    frame.camera.fieldOfView = 50;
  }
  // The renderer was built on a reference to the window, so it has to go first. After a skip
  // either pointer may be empty, and reset then does nothing.
  void TearDown() override {
    renderer.reset();
    window.reset();
  }

  Image draw() {
    renderer->present();
    PixelReadback pixels = renderer->readPixels();
    EXPECT_TRUE(pixels.ok()) << pixels.error;
    EXPECT_EQ(pixels.image.width(), size.x);
    EXPECT_EQ(pixels.image.height(), size.y);
    return std::move(pixels.image);
  }
  static glm::ivec4 at(const Image& image, int x, int y) { return glm::ivec4(image.pixel(x, y)); }
  static void expectNear(glm::ivec4 actual, glm::ivec4 expected, int tolerance, const char* what) {
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " channel " << i << " is " << actual[i];
  }
  void fog(glm::vec3 color, float start, float end) {
    Environment& environment = renderer->frame().environment;
    environment.fog = true;
    environment.fogColor = color;
    environment.fogStart = start;
    environment.fogEnd = end;
  }
  // No sun, only `ambient` light from every side, and the camera at `eye` looking straight
  // down: for the local lights' tests.
  void darkViewFromAbove(glm::vec3 eye, glm::vec3 ambient = glm::vec3(0)) {
    Frame& frame = renderer->frame();
    frame.sun.enabled = false;
    frame.environment.ambientSky = frame.environment.ambientGround = ambient;
    frame.camera.position = eye;
    frame.camera.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
  }
  void add(MeshId mesh, const glm::mat4& world, glm::vec4 color, bool unlit = false) {
    DrawItem item{mesh, world, {}};
    item.material.color = color;
    item.material.unlit = unlit;
    renderer->frame().draws.push_back(item);
  }

  std::unique_ptr<SdlGlWindow> window;
  std::unique_ptr<GlRenderer> renderer;
};

TEST_F(GlRendererTest, LitRedCubeIsRedInTheMiddleWithTheClearColourAround) {
  const MeshId cube = renderer->createMesh(makeBox());
  // Turned 45 degrees so two faces show; the sun comes from the right.
  add(cube, glm::rotate(glm::mat4(1), glm::radians(45.0f), glm::vec3(0, 1, 0)), {0.9f, 0.1f, 0.1f, 1});
  // The direction is the way the light travels: -1 in x means it comes from the right, and 0.3 in
  // z that it comes slightly from the camera's side.
  renderer->frame().sun.direction = glm::normalize(glm::vec3(-1, 0, 0.3f));
  const Image image = draw();

  const glm::ivec4 centre = at(image, size.x / 2, size.y / 2);
  EXPECT_GT(centre.x, 100);
  // Lighting scales the colour, so the exact bytes are not fixed. The material has nine times as
  // much red as green or blue, which leaves a wide margin below a third.
  EXPECT_LT(centre.y, centre.x / 3);
  EXPECT_LT(centre.z, centre.x / 3);
  for (const glm::ivec2 corner : {glm::ivec2(0, 0), glm::ivec2(size.x - 1, 0), glm::ivec2(0, size.y - 1),
                                  glm::ivec2(size.x - 1, size.y - 1)})
    expectNear(at(image, corner.x, corner.y), bytes(clear), 1, "corner");
  // The face towards the sun is the brighter one.
  EXPECT_GT(at(image, size.x / 2 + 12, size.y / 2).x, at(image, size.x / 2 - 12, size.y / 2).x + 40);
  EXPECT_EQ(renderer->lastFrameStats().drawn, 1u);
  // Six faces of two triangles each. The whole mesh is counted, including the faces turned away
  // from the camera.
  EXPECT_EQ(renderer->lastFrameStats().triangles, 12u);
}

TEST_F(GlRendererTest, OnlyFrontFacesAreDrawn) {
  // The plane faces +Y; tipped by -90 degrees about X it faces the camera, by +90 away.
  const MeshId plane = renderer->createMesh(makePlane(2, 2));
  // The second pass relies on the draw list having been emptied: if the plane from the first pass
  // were still queued, it would cover the clear colour expected here.
  for (const float degrees : {-90.0f, 90.0f}) {
    add(plane, glm::rotate(glm::mat4(1), glm::radians(degrees), glm::vec3(1, 0, 0)), {0.2f, 0.8f, 0.4f, 1},
        true);
    const glm::ivec4 centre = at(draw(), size.x / 2, size.y / 2);
    if (degrees < 0) {
      expectNear(centre, bytes({0.2f, 0.8f, 0.4f, 1}), 1, "facing the camera");
    } else {
      expectNear(centre, bytes(clear), 1, "facing away");
    }
  }
}

TEST_F(GlRendererTest, MirroredObjectsStillShowTheirOutside) {
  // A cube mirrored in X must not turn inside out: its front face stays lit by a sun from
  // behind the camera, as the unmirrored one is.
  const MeshId cube = renderer->createMesh(makeBox());
  // Light travelling along +Z falls straight onto the face the camera sees.
  renderer->frame().sun.direction = {0, 0, 1};
  // With no ambient light a face turned away from the sun stays black, so a cube showing its
  // inside could not pass for a lit one.
  renderer->frame().environment.ambientSky = renderer->frame().environment.ambientGround = glm::vec3(0);
  add(cube, glm::mat4(1), {1, 1, 1, 1});
  const glm::ivec4 plain = at(draw(), size.x / 2, size.y / 2);
  // A scale of -1 on one axis reverses the winding of each triangle. Unless the renderer allows
  // for that, culling would drop the front face and leave the far one visible from within.
  add(cube, glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1)), {1, 1, 1, 1});
  const glm::ivec4 mirrored = at(draw(), size.x / 2, size.y / 2);
  EXPECT_GT(plain.x, 200);
  expectNear(mirrored, plain, 1, "mirrored");
}

TEST_F(GlRendererTest, ItemsSharingAMeshAreBatchedEachWithItsOwnPlaceAndColour) {
  const MeshId cube = renderer->createMesh(makeBox({0.6f, 0.6f, 0.6f}));
  const MeshId ball = renderer->createMesh(makeSphere(0.3f));
  const glm::vec4 colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
  // Five cubes in a row, the middle one mirrored, and a ball below: three runs.
  for (int i = 0; i < 5; ++i) {
    glm::mat4 world = glm::translate(glm::mat4(1), glm::vec3(static_cast<float>(i - 2), 0.5f, 0));
    // Mirroring turns the winding round, so this cube cannot share a draw call with the others
    // although it uses the same mesh.
    if (i == 2) world = glm::scale(world, glm::vec3(-1, 1, 1));
    add(cube, world, colors[i], true);
  }
  add(ball, glm::translate(glm::mat4(1), glm::vec3(0, -0.8f, 0)), {1, 1, 1, 1}, true);
  const Image image = draw();
  for (int i = 0; i < 5; ++i) {
    // The box is 0.6 deep around its centre, so its front face lies at z = -0.3. The projected y
    // counts from the top like the image rows, so the point can be used as a pixel directly.
    const glm::vec3 p =
        renderer->frame().camera.worldToScreenPoint({static_cast<float>(i - 2), 0.5f, -0.3f}, size);
    expectNear(at(image, static_cast<int>(p.x), static_cast<int>(p.y)), bytes(colors[i]), 1, "cube");
  }
  const glm::vec3 b = renderer->frame().camera.worldToScreenPoint({0, -0.8f, -0.3f}, size);
  expectNear(at(image, static_cast<int>(b.x), static_cast<int>(b.y)), {255, 255, 255, 255}, 1, "ball");
  EXPECT_EQ(renderer->lastFrameStats().drawn, 6u);
  // Six items in three calls: the four plain cubes together, although the mirrored one was added
  // between them, then the mirrored cube and the ball.
  EXPECT_EQ(renderer->lastFrameStats().drawCalls, 3u);
}

TEST_F(GlRendererTest, TransparentItemsBlendOverOpaqueOnes) {
  const MeshId cube = renderer->createMesh(makeBox());
  // At z = 2 the red cube stands behind the blue one, which has to be blended after it.
  add(cube, glm::translate(glm::mat4(1), glm::vec3(0, 0, 2)), {1, 0, 0, 1}, true);
  add(cube, glm::translate(glm::mat4(1), glm::vec3(0, 0, 0)), {0, 0, 1, 0.5f}, true);
  const glm::ivec4 centre = at(draw(), size.x / 2, size.y / 2);
  // The blend works on the colour values as they are: 0.5 * 255 = 127.5 for the blue and the same
  // for what remains of the red.
  expectNear(centre, {128, 0, 128, 255}, 2, "half blue over red");
}

TEST_F(GlRendererTest, VertexColoursMultiplyTheMaterialAndTheirAlphaBlends) {
  // Two parts of one mesh: a left cube painted yellow, a right one painted half-transparent
  // white; drawn in a cyan-ish material (unlit) over a red backdrop.
  MeshData pair;
  pair.append(makeBox({0.8f, 0.8f, 0.8f}), glm::translate(glm::mat4(1), glm::vec3(-0.6f, 0, 0)), {1, 1, 0, 1});
  // No colour is passed for this part, so it counts as white and shows the material's colour
  // alone.
  pair.append(makeBox({0.8f, 0.8f, 0.8f}), glm::translate(glm::mat4(1), glm::vec3(0.6f, 0, 0)));
  const MeshId painted = renderer->createMesh(pair);
  const MeshId cube = renderer->createMesh(makeBox());
  // The translation is applied before the scale, but z is scaled by 1, so the backdrop is 6 wide
  // and 6 high and centred at z = 3.
  add(cube, glm::translate(glm::scale(glm::mat4(1), glm::vec3(6, 6, 1)), glm::vec3(0, 0, 3)), {1, 0, 0, 1}, true);
  add(painted, glm::mat4(1), {0.5f, 1, 1, 1}, true);
  const Image image = draw();
  const glm::vec3 left = renderer->frame().camera.worldToScreenPoint({-0.6f, 0, -0.4f}, size);
  const glm::vec3 right = renderer->frame().camera.worldToScreenPoint({0.6f, 0, -0.4f}, size);
  // Channel by channel, yellow (1, 1, 0) times the material (0.5, 1, 1) gives (0.5, 1, 0), or 128,
  // 255, 0.
  expectNear(at(image, static_cast<int>(left.x), static_cast<int>(left.y)), {128, 255, 0, 255}, 2, "yellow times cyan");
  expectNear(at(image, static_cast<int>(right.x), static_cast<int>(right.y)), {128, 255, 255, 255}, 2, "white part");

  // The same part with a fading alpha: only the alpha of the vertex colour makes it see-through
  // where the material is transparent at all.
  MeshData faded = makeBox({0.8f, 0.8f, 0.8f});
  // A mesh carries one colour per vertex, hence the count taken from the mesh itself.
  faded.colors.assign(faded.vertexCount(), glm::vec4(0, 0, 1, 0.5f));
  const MeshId half = renderer->createMesh(faded);
  add(cube, glm::translate(glm::scale(glm::mat4(1), glm::vec3(6, 6, 1)), glm::vec3(0, 0, 3)), {1, 0, 0, 1}, true);
  // An alpha just below 1 makes the material count as transparent, so that the vertex alpha takes
  // effect. The two multiply to 0.5 * 0.999 = 0.4995, close enough to one half for the tolerance
  // of 3.
  add(half, glm::mat4(1), {1, 1, 1, 0.999f}, true);
  expectNear(at(draw(), size.x / 2, size.y / 2), {128, 0, 128, 255}, 3, "half blue over red");
}

TEST_F(GlRendererTest, PointLightsReachAsFarAsTheirRange) {
  // Darkness but for one lamp above the left end of a floor.
  Frame& frame = renderer->frame();
  darkViewFromAbove({0, 6, 0});
  Light lamp;
  lamp.position = {-2, 1, 0};
  lamp.range = 2.5f;
  lamp.intensity = 2;
  const MeshId floor = renderer->createMesh(makePlane(20, 20, 10, 10));
  const glm::vec3 screenLamp = frame.camera.worldToScreenPoint({-2, 0, 0}, size);
  const glm::vec3 screenFar = frame.camera.worldToScreenPoint({2, 0, 0}, size);
  // Frames with and without the lamp take turns (each is drawn by a program of its own).
  for (const bool on : {true, false, true}) {
    add(floor, glm::mat4(1), {1, 1, 1, 1});
    if (on) frame.lights.push_back(lamp);
    const Image image = draw();
    const int underLamp = at(image, static_cast<int>(screenLamp.x), static_cast<int>(screenLamp.y)).x;
    if (on) EXPECT_GT(underLamp, 200);
    else EXPECT_LE(underLamp, 1) << "no lamp, no light";
    expectNear(at(image, static_cast<int>(screenFar.x), static_cast<int>(screenFar.y)), {0, 0, 0, 255}, 1,
               "out of range");
    EXPECT_EQ(renderer->lastFrameStats().lights, on ? 1u : 0u);
  }
}

// Only what a light can reach pays for its loop over the lights: three cubes in the dark
// under a spot shining down on the first. The one it lights and the one whose edge its cone
// touches are shaded with the light; the one beyond the cone is drawn with the program
// without lights, to exactly the pixels it has in a frame with no light at all.
TEST_F(GlRendererTest, OnlyWhatALocalLightReachesIsShadedWithIt) {
  Frame& frame = renderer->frame();
  darkViewFromAbove({1.5f, 9, 0}, glm::vec3(0.2f));
  Light spot;
  spot.type = LightType::Spot;
  spot.position = {0, 5, 0};
  spot.direction = {0, -1, 0};
  spot.spotAngle = 30;  // 1.2 m wide at the cubes' tops
  spot.range = 8;
  spot.intensity = 4;
  const MeshId cube = renderer->createMesh(makeBox());
  // Centres 0, 1.6 m (its near edge 1.1 m out, inside the cone) and 4 m out (beyond it).
  const float xs[] = {0, 1.6f, 4};
  const auto frameWith = [&](bool light) {
    for (const float x : xs) add(cube, glm::translate(glm::mat4(1), {x, 0, 0}), {1, 1, 1, 1});
    if (light) frame.lights.push_back(spot);
    return draw();
  };
  const Image dark = frameWith(false);
  EXPECT_EQ(renderer->lastFrameStats().litDrawn, 0u);
  const Image lit = frameWith(true);
  EXPECT_EQ(renderer->lastFrameStats().lights, 1u);
  EXPECT_EQ(renderer->lastFrameStats().litDrawn, 2u) << "the lit cube and the one the cone's edge touches";
  const auto pixel = [&](glm::vec3 world) {
    const glm::vec3 p = frame.camera.worldToScreenPoint(world, size);
    return glm::ivec2(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  const glm::ivec2 middle = pixel({0, 0.5f, 0});
  EXPECT_GT(at(lit, middle.x, middle.y).x, at(dark, middle.x, middle.y).x + 100) << "under the spot";
  // The far cube, all of it, as in the dark frame.
  const glm::ivec2 from = pixel({3.55f, 0.5f, 0.45f}), to = pixel({4.45f, 0.5f, -0.45f});
  for (int y = std::min(from.y, to.y); y <= std::max(from.y, to.y); ++y)
    for (int x = std::min(from.x, to.x); x <= std::max(from.x, to.x); ++x)
      ASSERT_EQ(at(lit, x, y), at(dark, x, y)) << "beyond the cone, pixel " << x << ", " << y;
}

// A large item a light reaches only part of is drawn with the light inside the box of pixels
// the light can reach and without it around that box: the same pixels, box edges included,
// as the item drawn lit whole (which it is when a second lamp far off makes the lights' box
// nearly the whole view).
TEST_F(GlRendererTest, ALargeItemIsShadedWithTheLightsOnlyInTheirBoxToTheSamePixels) {
  Frame& frame = renderer->frame();
  darkViewFromAbove({0, 10, 0}, glm::vec3(0.2f));
  const MeshId floor = renderer->createMesh(makePlane(40, 40, 20, 20));
  Light near, far;
  near.position = {-2, 0.5f, -1};
  near.range = 1.5f;
  near.intensity = 3;
  far.position = {5, 0.5f, 3.5f};
  far.range = 0.5f;
  far.intensity = 3;
  add(floor, glm::mat4(1), {1, 1, 1, 1});
  frame.lights.push_back(near);
  const Image split = draw();
  EXPECT_EQ(renderer->lastFrameStats().litDrawn, 1u);
  EXPECT_GT(renderer->lastFrameStats().drawCalls, 1u) << "the floor drawn in its lit box and around it";
  add(floor, glm::mat4(1), {1, 1, 1, 1});
  frame.lights.push_back(near);
  frame.lights.push_back(far);
  const Image whole = draw();
  EXPECT_EQ(renderer->lastFrameStats().drawCalls, 1u) << "the lights' box is most of the view";
  const glm::vec3 lamp = frame.camera.worldToScreenPoint({near.position.x, 0, near.position.z}, size);
  EXPECT_GT(at(split, int(lamp.x), int(lamp.y)).x, at(split, 2, 2).x + 50) << "lit under the lamp";
  // Every pixel but those the far lamp lights (and a margin) as in the frame drawn whole.
  const glm::vec3 farAt = frame.camera.worldToScreenPoint({far.position.x, 0, far.position.z}, size);
  const glm::vec3 farEdge = frame.camera.worldToScreenPoint({far.position.x + 1, 0, far.position.z}, size);
  const float keepOut = glm::distance(glm::vec2(farAt), glm::vec2(farEdge));
  int compared = 0;
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x) {
      if (glm::distance(glm::vec2(x, y), glm::vec2(farAt)) < keepOut) continue;
      ASSERT_EQ(at(split, x, y), at(whole, x, y)) << "pixel " << x << ", " << y;
      ++compared;
    }
  EXPECT_GT(compared, size.x * size.y * 3 / 4);
}

// Every lamp lights the floor under it and between them stays dark, from one lamp up to the
// most the renderer takes, in the builds made for that many or padded with dark lights.
TEST_F(GlRendererTest, EveryLampLightsWhateverTheirNumber) {
  Frame& frame = renderer->frame();
  darkViewFromAbove({0, 10, 0});
  const MeshId floor = renderer->createMesh(makePlane(40, 40, 20, 20));
  for (const int lamps : {1, 2, 3, 7, GlRenderer::maxLights}) {
    add(floor, glm::mat4(1), {1, 1, 1, 1});
    // In a 4 x 4 grid 2 m apart round the middle, each reaching 0.9 m.
    std::vector<glm::vec3> at3;
    for (int i = 0; i < lamps; ++i) {
      Light lamp;
      lamp.position = {float(i % 4) * 2 - 3, 0.5f, float(i / 4) * 2 - 3};
      lamp.range = 0.9f;
      lamp.intensity = 3;
      frame.lights.push_back(lamp);
      at3.push_back(lamp.position);
    }
    const Image image = draw();
    EXPECT_EQ(renderer->lastFrameStats().lights, static_cast<std::uint32_t>(lamps));
    for (const glm::vec3& p : at3) {
      const glm::vec3 under = frame.camera.worldToScreenPoint({p.x, 0, p.z}, size);
      EXPECT_GT(at(image, static_cast<int>(under.x), static_cast<int>(under.y)).x, 150)
          << lamps << " lamps, the one at " << p.x << ", " << p.z;
      const glm::vec3 between = frame.camera.worldToScreenPoint({p.x + 1, 0, p.z + 1}, size);
      EXPECT_LE(at(image, static_cast<int>(between.x), static_cast<int>(between.y)).x, 1)
          << lamps << " lamps, between them";
    }
  }
}

TEST_F(GlRendererTest, FogHidesDistantThings) {
  fog({0.7f, 0.7f, 0.7f}, 1, 3);
  // The front face is at z = 5.5, which is 9.5 from the camera and well beyond the fog's end at 3,
  // so nothing of the red or of its lighting may remain.
  add(renderer->createMesh(makeBox()), glm::translate(glm::mat4(1), glm::vec3(0, 0, 6)), {1, 0, 0, 1});
  expectNear(at(draw(), size.x / 2, size.y / 2), bytes({0.7f, 0.7f, 0.7f, 1}), 1, "fogged");
}

TEST_F(GlRendererTest, FogFollowsTheDistanceOfEveryPixelOnSmallAndLargeTriangles) {
  // A ground of two triangles a kilometre across, and the same ground in cells of 10 m (fine
  // enough for the fog to be taken from the corners): both must fog alike, clear under the
  // camera and thick towards the horizon.
  Frame& frame = renderer->frame();
  fog({0.8f, 0.8f, 0.8f}, 50, 330);
  frame.camera.position = {0, 2, 0};
  frame.camera.rotation = glm::angleAxis(glm::radians(12.0f), glm::vec3(1, 0, 0));  // a little down
  const glm::vec4 sand{0.6f, 0.4f, 0.2f, 1};
  Image pictures[2];
  const MeshId grounds[2] = {renderer->createMesh(makePlane(1000, 1000)),
                             renderer->createMesh(makePlane(1000, 1000, 100, 100))};
  for (int i = 0; i < 2; ++i) {
    // Unlit, so that any difference between the two pictures comes from the fog and not from
    // lighting.
    add(grounds[i], glm::mat4(1), sand, true);
    pictures[i] = draw();
  }
  // The lowest row looks about 12 + 25 = 37 degrees down from a height of 2, so it meets the
  // ground some 3.3 m away, far short of the fog's start at 50.
  expectNear(at(pictures[0], size.x / 2, size.y - 1), bytes(sand), 1, "near the camera, no fog");
  const glm::vec3 far = frame.camera.worldToScreenPoint({0, 0, 200}, size);
  const glm::ivec4 fogged = at(pictures[0], size.x / 2, static_cast<int>(far.y));
  // 200 m lies between the fog's start and end, so the colour is a mixture. Blue is the channel
  // where sand and fog differ most, 51 against 204.
  EXPECT_GT(fogged.z, bytes(sand).z + 40) << "fogged at 200 m";
  // From the 200 m row down to the bottom, every fourth row. The outer columns are included
  // because the ground there is farther from the camera than in the middle of the same row.
  for (int y = static_cast<int>(far.y); y < size.y; y += 4)
    for (int x : {0, size.x / 2, size.x - 1})
      expectNear(at(pictures[0], x, y), at(pictures[1], x, y), 3, "two triangles against many");
}

TEST_F(GlRendererTest, StretchedPicturesKeepTheirBlendedTexelsWhereTheStepWouldShow) {
  // Black next to white, stretched: the middle is a blend. A gradient of one step of 255 a
  // texel may be drawn with its nearest texels: never more than a step from the blend.
  Image sharp(2, 1, {0, 0, 0, 255});
  sharp.setPixel(1, 0, {255, 255, 255, 255});
  Image smooth(64, 1);
  // Red rises by exactly 1 from texel to texel, from 100 to 163.
  for (int x = 0; x < 64; ++x) smooth.setPixel(x, 0, {static_cast<std::uint8_t>(100 + x), 0, 0, 255});
  Overlay& overlay = renderer->frame().overlay;
  overlay.image({0, 0, 160, 20}, renderer->createTexture(sharp));
  overlay.image({0, 40, 128, 20}, renderer->createTexture(smooth));
  const Image image = draw();
  // The centre of pixel 80 is at 80.5 / 80 - 0.5 = 0.506 of the way from the black texel to the
  // white one, a blend of about 129. The nearest texel would give 0 or 255.
  EXPECT_NEAR(at(image, 80, 10).x, 128, 8) << "the middle of black and white";
  for (int x = 0; x < 128; ++x) {
    // Each texel is two pixels wide and texel centres lie at whole numbers here: pixel 10 falls at
    // 10.5 / 2 - 0.5 = 4.75, so 104.75 is expected. The clamp covers the outer half texels, which
    // have no neighbour to blend with.
    const float texel = std::clamp((static_cast<float>(x) + 0.5f) / 2 - 0.5f, 0.0f, 63.0f);
    EXPECT_NEAR(at(image, x, 50).x, 100 + texel, 1.01) << "gradient at " << x;
  }
}

TEST_F(GlRendererTest, ViewportLimitsTheThreeDView) {
  Frame& frame = renderer->frame();
  // Given in fractions of the screen as left, top, width and height: the right half, columns 80 to
  // 159.
  frame.camera.viewport = {0.5f, 0, 0.5f, 1};
  const Image image = draw();
  // The clear colour fills the viewport only; the rest of the screen comes out black.
  expectNear(at(image, 10, 60), {0, 0, 0, 255}, 0, "outside the viewport");
  expectNear(at(image, 150, 60), bytes(clear), 1, "inside the viewport");
}

TEST_F(GlRendererTest, OverlayIsDrawnOnTopWithBlendingTexturesAndText) {
  const MeshId cube = renderer->createMesh(makeBox({3, 3, 1}));
  add(cube, glm::mat4(1), {1, 0, 0, 1}, true);
  Image checker(2, 2);
  checker.setPixel(0, 0, {255, 255, 0, 255});
  checker.setPixel(1, 0, {0, 255, 255, 255});
  checker.setPixel(0, 1, {255, 0, 255, 255});
  checker.setPixel(1, 1, {255, 255, 255, 255});
  const TextureId texture = renderer->createTexture(checker);
  const auto font = Font::loadFile(Font::defaultBoldPath);

  Overlay& overlay = renderer->frame().overlay;
  overlay.rect({0, 0, 20, 20}, {1, 1, 1, 0.5f});  // over the clear colour
  overlay.rect({70, 50, 20, 20}, {0, 1, 0, 1});   // over the red cube
  overlay.image({100, 0, 40, 40}, texture);       // top-left texel shows top-left
  overlay.image({0, 80, 40, 40}, texture, {1, 1, 1, 1}, {FillMethod::Horizontal, 0.5f});
  TextStyle style;
  style.pixelSize = 28;
  overlay.text(font, "W", {120, 80, 40, 40}, style, {1, 1, 1, 1});
  const Image image = draw();

  // Green, for example, is (51 + 255) / 2 = 153.
  expectNear(at(image, 10, 10), (bytes(clear) + glm::ivec4(255)) / 2, 2, "half white over clear");
  expectNear(at(image, 80, 60), {0, 255, 0, 255}, 0, "green over the cube");
  // Each texel covers 20 pixels, and this pixel lies 5.5 into the first one, before its middle. No
  // neighbour is blended in there, so the colour has to be exact.
  expectNear(at(image, 105, 5), {255, 255, 0, 255}, 0, "texture top-left");
  expectNear(at(image, 135, 35), {255, 255, 255, 255}, 0, "texture bottom-right");
  // A horizontal fill of 0.5 shows the left 20 of the 40 columns, so x = 5 is inside and x = 35
  // outside. This pixel is in the lower half and shows the magenta texel of the second row.
  expectNear(at(image, 5, 115), {255, 0, 255, 255}, 0, "filled half");
  expectNear(at(image, 35, 115), bytes(clear), 1, "unfilled half");
  // The exact shape depends on the installed font, so only the number of bright pixels is checked.
  // The clear colour has a red of about 26 and cannot be counted.
  int lit = 0;
  for (int y = 80; y < 120; ++y)
    for (int x = 120; x < 160; ++x) lit += at(image, x, y).x > 200;
  EXPECT_GT(lit, 60) << "the W is drawn";
  // Plain colour, the checker texture and the font are three different sources, so fewer than
  // three batches would mean that something was not drawn.
  EXPECT_GE(renderer->lastFrameStats().overlayBatches, 3u);
}

TEST_F(GlRendererTest, AnOpaqueFullScreenPictureHidesWhatLiesUnderIt) {
  // What the screen shows never changes; only whether the 3D view and the UI under the
  // picture are drawn at all.
  const MeshId cube = renderer->createMesh(makeBox({3, 3, 1}));
  const TextureId solid = renderer->createTexture(Image(2, 2, {0, 0, 255, 255}));
  Image holed(2, 2, {0, 0, 255, 255});
  // One texel with an alpha of 0 is enough to let the scene below show, so the picture may no
  // longer hide anything.
  holed.setPixel(1, 1, {0, 0, 255, 0});
  const TextureId seeThrough = renderer->createTexture(holed);
  const Rect screen{0, 0, float(size.x), float(size.y)};
  struct Case {
    const char* what;
    Rect rect;
    glm::vec4 tint;
    TextureId texture;
    ImageFill fill;
    float rotation;
    bool hides;
  };
  // To hide what is below, a picture must cover the whole screen, have an opaque tint and opaque
  // texels, be filled completely and not be turned. The cases that do not hide break one of these
  // each, the narrow one by a single column of pixels. An empty texture id means the plain tint.
  const Case cases[] = {
      {"flat and opaque", screen, {0, 0, 1, 1}, {}, {}, 0, true},
      {"an opaque picture", {-5, -5, 200, 200}, {1, 1, 1, 1}, solid, {}, 0, true},
      {"half transparent", screen, {0, 0, 1, 0.5f}, {}, {}, 0, false},
      {"a picture with a hole", screen, {1, 1, 1, 1}, seeThrough, {}, 0, false},
      {"short of the edge", {0, 0, float(size.x) - 1, float(size.y)}, {0, 0, 1, 1}, {}, {}, 0, false},
      {"half filled", screen, {0, 0, 1, 1}, {}, {FillMethod::Horizontal, 0.5f}, 0, false},
      {"turned", screen, {0, 0, 1, 1}, {}, {}, 10, false},
  };
  for (const Case& c : cases) {
    add(cube, glm::mat4(1), {1, 0, 0, 1}, true);
    Overlay& overlay = renderer->frame().overlay;
    overlay.rect({0, 0, 20, 20}, {0, 1, 0, 1});  // under the cover
    overlay.image(c.rect, c.texture, c.tint, c.fill, {0, 0, 1, 1}, c.rotation);
    overlay.rect({140, 100, 20, 20}, {1, 1, 0, 1});  // over it
    const Image image = draw();
    const FrameStats& stats = renderer->lastFrameStats();
    // hidden counts overlay commands under the cover, here the green square. The cube is not part
    // of it: it shows up as drawn being 0 instead of 1.
    EXPECT_EQ(stats.hidden, c.hides ? 1u : 0u) << c.what;
    EXPECT_EQ(stats.drawn, c.hides ? 0u : 1u) << c.what;
    expectNear(at(image, 150, 110), {255, 255, 0, 255}, 0, c.what);
    if (c.hides) {
      expectNear(at(image, 10, 10), {0, 0, 255, 255}, 0, c.what);
      expectNear(at(image, 80, 60), {0, 0, 255, 255}, 0, c.what);
    }
  }
}

TEST_F(GlRendererTest, UpdatedAndDestroyedTexturesShowTheChange) {
  const TextureId texture = renderer->createTexture(Image(1, 1, {255, 0, 0, 255}));
  renderer->frame().overlay.image({0, 0, 20, 20}, texture);
  expectNear(at(draw(), 10, 10), {255, 0, 0, 255}, 0, "before");
  // The id stays the same across the update, so commands that use it need no change.
  renderer->updateTexture(texture, Image(1, 1, {0, 0, 255, 255}));
  renderer->frame().overlay.image({0, 0, 20, 20}, texture);
  expectNear(at(draw(), 10, 10), {0, 0, 255, 255}, 0, "after update");
  renderer->destroyTexture(texture);
  // A command may still name a destroyed texture: it is left out without an error and the
  // background stays visible.
  renderer->frame().overlay.image({0, 0, 20, 20}, texture);
  expectNear(at(draw(), 10, 10), bytes(clear), 1, "destroyed draws nothing");
}

TEST_F(GlRendererTest, MissingMeshesAreSkippedAndOffscreenOnesCulled) {
  const MeshId cube = renderer->createMesh(makeBox());
  const MeshId gone = renderer->createMesh(makeBox());
  renderer->destroyMesh(gone);
  add(cube, glm::mat4(1), {1, 1, 1, 1});
  add(gone, glm::mat4(1), {1, 1, 1, 1});
  add(cube, glm::translate(glm::mat4(1), glm::vec3(0, 0, -20)), {1, 1, 1, 1});  // behind the camera
  draw();
  const FrameStats& stats = renderer->lastFrameStats();
  // Each item ends in exactly one of the three counts below. The destroyed mesh is skipped, not
  // culled, even though it was placed in plain view.
  EXPECT_EQ(stats.drawItems, 3u);
  EXPECT_EQ(stats.drawn, 1u);
  EXPECT_EQ(stats.skipped, 1u);
  EXPECT_EQ(stats.culled, 1u);
}

TEST_F(GlRendererTest, ScreenshotIsAPngOfTheLastFrame) {
  add(renderer->createMesh(makeSphere()), glm::mat4(1), {0.9f, 0.1f, 0.1f, 1});
  const Image shown = draw();
  // The process id keeps test runs that happen at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("gl-shot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "frame.png").string();

  // The result arrives through a future; get waits for it, so the file is complete before it is
  // loaded below.
  const ScreenshotResult result = renderer->saveScreenshot(path).get();
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.path, path);
  const Image loaded = Image::loadFile(path);
  ASSERT_EQ(loaded.width(), size.x);
  ASSERT_EQ(loaded.height(), size.y);
  // PNG is lossless and no frame was presented in between, so the pixels must match exactly.
  for (const glm::ivec2 p : {glm::ivec2(80, 60), glm::ivec2(0, 0), glm::ivec2(159, 119)})
    EXPECT_EQ(loaded.pixel(p.x, p.y), shown.pixel(p.x, p.y));
  EXPECT_GT(at(loaded, 80, 60).x, 100);

  // A file that cannot be written is reported in the result; get does not throw for it.
  const ScreenshotResult failed = renderer->saveScreenshot((dir / "missing" / "frame.png").string()).get();
  EXPECT_FALSE(failed.ok());
  EXPECT_NE(failed.error.find("missing/frame.png"), std::string::npos) << failed.error;
  std::filesystem::remove_all(dir);
}

// The browser's WebGL 2 compiles the same shader bodies as OpenGL ES 3.0. Mesa compiles
// "#version 300 es" in a desktop context too, so every build of every program is checked
// in both dialects here, where a desktop-only word would otherwise surface only in a browser.
TEST_F(GlRendererTest, EveryShaderCompilesForTheDesktopAndForWebGl2) {
  if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) GTEST_SKIP() << "no OpenGL ES 3.0 shaders here";
  for (const GlslDialect dialect : {GlslDialect::Desktop, GlslDialect::Es}) {
    const std::vector<ShaderSource> shaders = allShaders(dialect);
    // The lit program for none, 1, 2, 4, 8 and 16 lights, each with both fogs; the overlay's.
    EXPECT_EQ(litShaderLightCounts(), (std::vector<int>{0, 1, 2, 4, 8, litShaderMaxLights}));
    EXPECT_EQ(shaders.size(), 6u * 2 + 1);
    for (const ShaderSource& shader : shaders) {
      EXPECT_EQ(shader.vertex.rfind(dialect == GlslDialect::Es ? "#version 300 es\n" : "#version 330 core\n", 0), 0u)
          << shader.name;
      EXPECT_NO_THROW(GlProgram program(shader)) << shader.name;
    }
  }
}

TEST_F(GlRendererTest, NothingToReadBeforeTheFirstFrame) {
  // Reading too early is an error inside the result as well, not an exception.
  EXPECT_FALSE(renderer->readPixels().ok());
  EXPECT_EQ(renderer->screenSize(), size);
  EXPECT_FALSE(renderer->deviceName().empty());
}

TEST(SdlGlWindow, NoDisplayWithoutADisplayVariable) {
  // Remember and restore the variables so a desktop run keeps its display.
  std::optional<std::string> saved[2];
  const char* names[2] = {"DISPLAY", "WAYLAND_DISPLAY"};
  for (int i = 0; i < 2; ++i) {
    // The value is copied before the variable is removed, because the pointer from getenv need not
    // stay valid after that. The optional tells a variable that was not set from one set to an
    // empty text, so only those that existed are put back.
    if (const char* value = std::getenv(names[i])) saved[i] = value;
    ::unsetenv(names[i]);
  }
  // An EXPECT and not an ASSERT: a failure must not leave the test before the loop below has
  // restored the variables.
  EXPECT_FALSE(SdlGlWindow::displayAvailable());
  for (int i = 0; i < 2; ++i)
    if (saved[i]) ::setenv(names[i], saved[i]->c_str(), 1);
}

}  // namespace
}  // namespace platform::render
