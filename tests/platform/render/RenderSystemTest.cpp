/*
 * Runs RenderSystem on a real Engine with a RecordingRenderer and reads the recorded frame to see
 * what the components became: camera, draw items, lights, environment and overlay commands. Most
 * tests set up objects, draw, and then compare renderer.last, which the next draw replaces, so
 * each change to a component needs another draw to show. Counts of created meshes and textures
 * show whether they are shared between users and frames. Sprite looks are tested directly, a scene
 * file covers loading by name, and a null renderer covers the failing screenshot.
 */
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/components/RenderComponents.h"
#include "platform/render/null/NullRenderer.h"
#include "platform/ui/Ui.h"
#include "platform/render/RecordingRenderer.h"

namespace platform {
namespace {

using render::DrawItem;
using testing_support::RecordingRenderer;

// The 1 in w makes the translation count. There is no division by w, so this suits object
// transforms but not projections.
glm::vec3 apply(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1)); }

void expectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Members are destroyed in reverse order, so the system goes before the renderer and the engine it
// was made with. Keep the declarations in this order.
struct RenderFixture : ::testing::Test {
  Engine engine;
  RecordingRenderer renderer;
  render::RenderSystem system{engine, renderer};

  // The types are registered after the system has been built, while the lifetime test registers
  // them first, so both orders have to work.
  RenderFixture() { registerRenderTypes(engine.types()); }

  MeshRenderer* mesh(const std::string& name, MeshShape shape, Vec3 position = Vec3(0)) {
    GameObject* o = engine.createObject(name);
    o->transform().setPosition(position);
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = shape;
    return r;
  }
  Camera* camera(const std::string& name, Vec3 position, const std::string& tag = "Untagged") {
    GameObject* o = engine.createObject(name);
    o->setTag(tag);
    o->transform().setPosition(position);
    return o->addComponent<Camera>();
  }
  // Returns a reference into renderer.last: it stays valid, but the next draw changes its
  // contents, so compare before drawing again.
  const std::vector<DrawItem>& draw() {
    system.drawNow();
    return renderer.last.draws;
  }
};

// --- The main camera --------------------------------------------------------------------

struct CameraCase {
  const char* name;
  bool taggedFirst;     // the tagged camera is created before the untagged ones
  bool taggedEnabled;
  bool taggedActive;    // its object
  const char* expected;  // "tagged", "first", "none"
};

class MainCameraTest : public RenderFixture, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(MainCameraTest, TaggedCameraWinsElseTheFirstActiveOne) {
  const CameraCase& c = GetParam();
  Camera* tagged = nullptr;
  // Making the tagged camera before or after the others separates the tag from creation order: in
  // TaggedMadeLast it has to beat two older cameras.
  if (c.taggedFirst) tagged = camera("Tagged", {0, 0, 3}, "MainCamera");
  Camera* first = camera("First", {0, 0, 1});
  camera("Second", {0, 0, 2});
  if (!c.taggedFirst) tagged = camera("Tagged", {0, 0, 3}, "MainCamera");
  // Switching off the component and switching off its object are separate ways to drop out, and
  // either must hand over to the first untagged camera.
  tagged->setEnabled(c.taggedEnabled);
  tagged->gameObject().setActive(c.taggedActive);
  draw();
  Camera* expected = std::string(c.expected) == "tagged" ? tagged : first;
  EXPECT_EQ(system.lastCamera(), expected);
  // The general lookup and the render system must agree, so code that asks for the main camera
  // gets the one that is drawn through.
  EXPECT_EQ(Camera::main(engine.world()), expected);
  expectNear(renderer.last.camera.position, expected->transform().position(), "the frame's camera position");
}

INSTANTIATE_TEST_SUITE_P(Cases, MainCameraTest,
                         ::testing::Values(CameraCase{"TaggedMadeLast", false, true, true, "tagged"},
                                           CameraCase{"TaggedMadeFirst", true, true, true, "tagged"},
                                           CameraCase{"TaggedDisabled", false, false, true, "first"},
                                           CameraCase{"TaggedInactive", false, true, false, "first"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderFixture, CameraFieldsReachTheFrameAndNoCameraMeansNoMeshes) {
  mesh("Box", MeshShape::Box);
  EXPECT_TRUE(draw().empty()) << "meshes are drawn only through a camera";
  // Without a camera a frame still reaches the renderer, with opaque black as its background and
  // no draw items.
  EXPECT_EQ(system.lastCamera(), nullptr);
  EXPECT_EQ(renderer.last.camera.clearColor, glm::vec4(0, 0, 0, 1));

  Camera* cam = camera("Eye", {1, 2, -10}, "MainCamera");
  cam->fieldOfView = 45;
  cam->nearClipPlane = 0.1f;
  cam->farClipPlane = 300;
  cam->clearColor = {0.2f, 0.4f, 0.6f, 1};
  cam->transform().setEulerAngles({10, 20, 0});
  EXPECT_EQ(draw().size(), 1u);
  const render::Camera& view = renderer.last.camera;
  EXPECT_FLOAT_EQ(view.fieldOfView, 45);
  EXPECT_FLOAT_EQ(view.nearClip, 0.1f);
  EXPECT_FLOAT_EQ(view.farClip, 300);
  expectNear(view.forward(), cam->transform().forward(), "the view looks where the object faces");
  // Without RenderSettings the fog takes the sky's colour.
  EXPECT_TRUE(renderer.last.environment.fog);
  expectNear(renderer.last.environment.fogColor, {0.2f, 0.4f, 0.6f}, "fog colour");
}

// --- Meshes -------------------------------------------------------------------------------

TEST_F(RenderFixture, EachDistinctShapeIsMadeOnceAndSharedByEveryRendererOfIt) {
  camera("Eye", {0, 0, -10});
  // Boxes of size 1 to 5 and balls of radius 0.5 to 2.5 differ only in the world matrix of their
  // draw items, so one mesh serves each kind. With two equal pills and a fat one, that makes 11
  // items from 1 + 1 + 2 = 4 meshes.
  for (int i = 0; i < 5; ++i) mesh("Box" + std::to_string(i), MeshShape::Box)->size = Vec3(1.0f + i);
  for (int i = 0; i < 3; ++i) mesh("Ball" + std::to_string(i), MeshShape::Sphere)->radius = 0.5f + i;
  for (int i = 0; i < 2; ++i) {
    auto* c = mesh("Pill" + std::to_string(i), MeshShape::Capsule);
    c->radius = 0.3f;
    c->height = 1.8f;
  }
  auto* other = mesh("Fat pill", MeshShape::Capsule);
  other->radius = 0.6f;

  ASSERT_EQ(draw().size(), 11u);
  // Box, sphere, and a capsule for each proportion: stretching would flatten round ends.
  EXPECT_EQ(renderer.meshesCreated, 4);
  EXPECT_EQ(system.meshes().size(), 4u);
  draw();
  EXPECT_EQ(renderer.meshesCreated, 4) << "a second frame makes nothing new";

  // The fat pill now has the dimensions of the other two. The lookup has to go by shape, not by
  // renderer, for the count to stay at 4.
  other->radius = 0.3f;
  other->height = 1.8f;
  draw();
  EXPECT_EQ(renderer.meshesCreated, 4) << "a renderer changed to an existing shape shares its mesh";
}

struct ShapeCase {
  // Box and plane take their dimensions from size, the round shapes from radius and height. The
  // values a shape does not use must have no effect: the sphere row has size 1 but measures 3,
  // twice its radius.
  const char* name;
  MeshShape shape;
  Vec3 size;
  float radius, height;
  Vec3 extent;  // expected size of the drawn mesh's bounds, before the object's transform
};

class ShapeSizeTest : public RenderFixture, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeSizeTest, DrawnMeshHasTheRendererDimensions) {
  const ShapeCase& c = GetParam();
  camera("Eye", {0, 0, -10});
  auto* r = mesh("Shape", c.shape, {3, 4, 5});
  r->size = c.size;
  r->radius = c.radius;
  r->height = c.height;
  const auto& draws = draw();
  ASSERT_EQ(draws.size(), 1u);
  // A dimension may be built into the mesh or applied by the matrix, depending on the shape. Only
  // the two together give the drawn size, so the bounds are taken through the matrix.
  const render::Bounds world = renderer.meshOf(draws[0]).bounds().transformed(draws[0].world);
  expectNear(world.size(), c.extent, "extent");
  // Holds for each shape, so a capsule, cylinder or cone has its middle, not its base, at the
  // object's position.
  expectNear(world.center(), {3, 4, 5}, "centred on the object");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeSizeTest,
                         ::testing::Values(ShapeCase{"Box", MeshShape::Box, {2, 3, 4}, 0, 0, {2, 3, 4}},
                                           ShapeCase{"Sphere", MeshShape::Sphere, {1, 1, 1}, 1.5f, 0, {3, 3, 3}},
                                           ShapeCase{"Capsule", MeshShape::Capsule, {1, 1, 1}, 0.5f, 3, {1, 3, 1}},
                                           ShapeCase{"Cylinder", MeshShape::Cylinder, {1, 1, 1}, 1, 4, {2, 4, 2}},
                                           ShapeCase{"Cone", MeshShape::Cone, {1, 1, 1}, 0.5f, 2, {1, 2, 1}},
                                           ShapeCase{"Plane", MeshShape::Plane, {6, 1, 8}, 0, 0, {6, 0, 8}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderFixture, ObjectTransformPlacesTheMesh) {
  camera("Eye", {0, 0, -10});
  GameObject* parent = engine.createObject("Parent");
  parent->transform().setPosition({10, 0, 0});
  parent->transform().setEulerAngles({0, 90, 0});
  auto* r = mesh("Box", MeshShape::Box);
  r->gameObject().transform().setParent(&parent->transform(), false);
  // Relative to the parent, whose yaw turns local z = 2 into world x: 10 + 2 = 12.
  r->gameObject().transform().setLocalPosition({0, 0, 2});
  r->size = {2, 1, 1};
  const auto& draws = draw();
  ASSERT_EQ(draws.size(), 1u);
  // Yaw 90 turns forward (+Z) to +X, and the box's long side (x) to -Z.
  expectNear(apply(draws[0].world, {0, 0, 0}), {12, 0, 0}, "centre");
  // A point at 0.5 in the unit mesh, times the size of 2, lies 1 from the centre along local x,
  // which the yaw takes to z = -1.
  expectNear(apply(draws[0].world, {0.5f, 0, 0}), {12, 0, -1}, "end of the long side");
}

TEST_F(RenderFixture, BadDimensionsDrawNothingAndWarnOnce) {
  camera("Eye", {0, 0, -10});
  auto* r = mesh("Flat", MeshShape::Box);
  r->size = {1, 0, 1};
  EXPECT_TRUE(draw().empty());
  // The second draw is there to show that the warning is not repeated each frame. The log must
  // hold one entry afterwards, and it has to name the object so that it can be found in the scene.
  EXPECT_TRUE(draw().empty());
  ASSERT_EQ(engine.log().warnings().size(), 1u);
  EXPECT_NE(engine.log().warnings()[0].find("Flat"), std::string::npos) << engine.log().warnings()[0];
  r->size = {1, 1, 1};
  EXPECT_EQ(draw().size(), 1u) << "fixed, it draws again";
}

TEST_F(RenderFixture, SwitchedOffRenderersAndObjectsAreNotDrawn) {
  camera("Eye", {0, 0, -10});
  auto* a = mesh("A", MeshShape::Box);
  auto* b = mesh("B", MeshShape::Sphere);
  mesh("C", MeshShape::Cylinder);
  a->setEnabled(false);
  b->gameObject().setActive(false);
  // A is off by its component and B by its object, which leaves C.
  EXPECT_EQ(draw().size(), 1u);
  a->setEnabled(true);
  engine.destroy(&b->gameObject());
  // A whole engine frame runs between destroy() and the check. Then A and C are both drawn, and
  // the system must no longer count B.
  engine.frame();
  EXPECT_EQ(draw().size(), 2u);
  EXPECT_EQ(system.meshRendererCount(), 2u);
}

TEST(RenderSystemLifetime, PicksUpTheSceneWhenMadeLateAndLeavesItSafeWhenGone) {
  Engine engine;
  registerRenderTypes(engine.types());
  engine.createObject("Eye")->addComponent<Camera>();
  auto* box = engine.createObject("Box")->addComponent<MeshRenderer>();
  engine.createObject("Sun")->addComponent<Light>()->type = LightType::Directional;
  RecordingRenderer renderer;
  {
    // Camera, box and light exist already, so the constructor has to find them in the world; it
    // cannot rely on hearing about new components.
    render::RenderSystem system(engine, renderer);
    system.drawNow();
    EXPECT_EQ(renderer.last.draws.size(), 1u);
    EXPECT_TRUE(renderer.last.sun.enabled);
  }
  // The destructor must take the service out of the engine and let go of the components. Otherwise
  // switching the box off and on below would call into a destroyed object.
  EXPECT_EQ(engine.service<render::RenderSystem>(), nullptr);
  box->setEnabled(false);  // must not reach the system that is gone
  box->setEnabled(true);
  // A second system on the same engine has to find the scene again, including the box that was
  // switched while no system existed.
  render::RenderSystem again(engine, renderer);
  again.drawNow();
  EXPECT_EQ(renderer.last.draws.size(), 1u);
}

// --- Materials ----------------------------------------------------------------------------

TEST_F(RenderFixture, MaterialColoursByPropertyName) {
  camera("Eye", {0, 0, -10});
  auto* r = mesh("Crate", MeshShape::Box);
  EXPECT_TRUE(r->setColor("_Color", {1, 0, 0, 1}));
  EXPECT_TRUE(r->setColor("_TintColor", {0.5f, 1, 1, 0.5f}));
  ASSERT_TRUE(r->getColor("_Color").has_value());
  EXPECT_EQ(*r->getColor("_Color"), (Color{1, 0, 0, 1}));
  EXPECT_EQ(*r->getColor("_TintColor"), (Color{0.5f, 1, 1, 0.5f}));

  // An unknown property is refused: set returns false and get returns nothing, not a made-up
  // colour. The two calls together leave one warning, which names the property.
  EXPECT_FALSE(r->setColor("_EmissionColor", {0, 1, 0, 1}));
  EXPECT_FALSE(r->getColor("_EmissionColor").has_value());
  ASSERT_EQ(engine.log().warnings().size(), 1u);
  EXPECT_NE(engine.log().warnings()[0].find("_EmissionColor"), std::string::npos);

  const auto& draws = draw();
  ASSERT_EQ(draws.size(), 1u);
  // The two colours multiply channel by channel: (1 x 0.5, 0 x 1, 0 x 1, 1 x 0.5). The resulting
  // alpha of 0.5 makes the material transparent, though _Color alone is opaque.
  EXPECT_EQ(draws[0].material.finalColor(), glm::vec4(0.5f, 0, 0, 0.5f));
  EXPECT_TRUE(draws[0].material.transparent());
}

TEST_F(RenderFixture, SceneFieldsSetTheMaterial) {
  camera("Eye", {0, 0, -10});
  auto* r = mesh("Lamp", MeshShape::Sphere);
  const TypeInfo* type = engine.types().find("MeshRenderer");
  ASSERT_NE(type, nullptr);
  PlainContext ctx;
  // Sets the fields by name and JSON value, as a scene does, so renaming a field or changing its
  // format breaks this test before it breaks scene files.
  type->findField("mesh")->read(*r, "Cone", ctx);
  type->findField("color")->read(*r, json::array({0.2, 0.3, 0.4, 1}), ctx);
  type->findField("unlit")->read(*r, true, ctx);
  EXPECT_EQ(r->mesh, MeshShape::Cone);
  // The colour must write back exactly the numbers it read, or saving a scene would alter it.
  EXPECT_EQ(type->findField("color")->write(*r), json::array({0.2, 0.3, 0.4, 1}));
  const auto& draws = draw();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_TRUE(draws[0].material.unlit);
  EXPECT_NEAR(draws[0].material.color.y, 0.3f, 1e-6f);
}

// --- Terrain ------------------------------------------------------------------------------

TEST_F(RenderFixture, TerrainDrawsItsColliderSampleForSample) {
  camera("Eye", {0, 20, -10});
  GameObject* ground = engine.createObject("Ground");
  ground->transform().setPosition({-4, 1, 2});
  auto* collider = ground->addComponent<TerrainCollider>();
  collider->columns = 5;
  collider->rows = 4;
  collider->cellSize = 2;
  // Row by row, five to a row: index 12 is row 2, column 2. With the ground at (-4, 1, 2) and
  // cells of 2, that peak of 5 lies at world (0, 6, 6).
  collider->heights = {0, 1, 2, 3, 4, 1, 1, 1, 1, 1, 0, 0, 5, 0, 0, 2, 2, 2, 2, 2};
  auto* r = ground->addComponent<MeshRenderer>();
  r->mesh = MeshShape::Terrain;

  const auto& draws = draw();
  ASSERT_EQ(draws.size(), 1u);
  const render::MeshData& data = renderer.meshOf(draws[0]);
  // One vertex per sample, in the collider's own order, which is why row * 5 + column finds it
  // below. What is seen and what is collided with then have the same heights.
  ASSERT_EQ(data.vertexCount(), 20u);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 5; ++column) {
      const glm::vec3 expected{-4 + column * 2.0f, 1 + collider->heightAt(column, row), 2 + row * 2.0f};
      const glm::vec3 actual = apply(draws[0].world, data.positions[static_cast<std::size_t>(row * 5 + column)]);
      expectNear(actual, expected, "sample " + std::to_string(column) + "," + std::to_string(row));
    }

  // Changed heights make a new mesh; the same ones again reuse it.
  collider->heights[12] = -1;
  draw();
  EXPECT_EQ(renderer.meshesCreated, 2);
  // Back to the first heights. The first mesh must still be kept and be found by its values, so
  // the count stays at 2.
  collider->heights[12] = 5;
  draw();
  EXPECT_EQ(renderer.meshesCreated, 2);
}

TEST_F(RenderFixture, TerrainWithoutItsColliderWarnsAndDrawsNothing) {
  camera("Eye", {0, 20, -10});
  // This object has no collider, so there are no heights to draw. The warning must name the
  // missing component.
  mesh("Ground", MeshShape::Terrain);
  EXPECT_TRUE(draw().empty());
  ASSERT_EQ(engine.log().warnings().size(), 1u);
  EXPECT_NE(engine.log().warnings()[0].find("TerrainCollider"), std::string::npos);
}

// --- Lights -------------------------------------------------------------------------------

TEST_F(RenderFixture, FirstDirectionalLightIsTheSunOthersAreLocal) {
  camera("Eye", {0, 0, -10});
  // Lights are created in the order of these calls, and that order decides which directional light
  // is the sun.
  auto light = [&](const std::string& name, LightType type, Vec3 position) {
    GameObject* o = engine.createObject(name);
    o->transform().setPosition(position);
    o->transform().setEulerAngles({90, 0, 0});  // facing straight down
    auto* l = o->addComponent<Light>();
    l->type = type;
    return l;
  };
  Light* sun = light("Sun", LightType::Directional, {0, 50, 0});
  sun->color = {1, 0.9f, 0.8f, 1};
  sun->intensity = 1.2f;
  light("Second sun", LightType::Directional, {0, 0, 0})->intensity = 5;
  Light* lamp = light("Lamp", LightType::Point, {1, 2, 3});
  lamp->range = 7;
  Light* spot = light("Torch", LightType::Spot, {4, 5, 6});
  spot->spotAngle = 40;
  light("Off", LightType::Point, {0, 0, 0})->setEnabled(false);

  draw();
  const render::Frame& f = renderer.last;
  ASSERT_TRUE(f.sun.enabled);
  EXPECT_FLOAT_EQ(f.sun.intensity, 1.2f);
  expectNear(f.sun.direction, {0, -1, 0}, "the sun shines along its forward");
  expectNear(f.sun.color, {1, 0.9f, 0.8f}, "sun colour");
  // Only the lamp and the torch, in creation order. The second sun does not appear while the first
  // is on, and the disabled light does not appear at all.
  ASSERT_EQ(f.lights.size(), 2u);
  EXPECT_EQ(f.lights[0].type, render::LightType::Point);
  expectNear(f.lights[0].position, {1, 2, 3}, "lamp");
  EXPECT_FLOAT_EQ(f.lights[0].range, 7);
  EXPECT_EQ(f.lights[1].type, render::LightType::Spot);
  EXPECT_FLOAT_EQ(f.lights[1].spotAngle, 40);
  expectNear(f.lights[1].direction, {0, -1, 0}, "torch direction");

  // The sun is chosen anew for each draw, so switching this one off takes effect in the next
  // frame.
  sun->setEnabled(false);
  draw();
  EXPECT_FLOAT_EQ(renderer.last.sun.intensity, 5) << "the next directional light takes over";
}

TEST_F(RenderFixture, SceneFilesNameTheKindOfLightLightType) {
  auto* l = engine.createObject("Sun")->addComponent<Light>();
  const TypeInfo* type = engine.types().find("Light");
  ASSERT_NE(type, nullptr);
  // In a scene file "type" already names the component, as in "type": "Light", so the kind of
  // light needs a key of its own.
  ASSERT_NE(type->findField("lightType"), nullptr);
  PlainContext ctx;
  type->findField("lightType")->read(*l, "Spot", ctx);
  EXPECT_EQ(l->type, LightType::Spot);
  // An unknown kind must be an error; falling back to some default would hide a typing mistake in
  // the scene.
  EXPECT_THROW(type->findField("lightType")->read(*l, "Laser", ctx), FieldError);
}

TEST_F(RenderFixture, RenderSettingsSetAmbientAndFog) {
  camera("Eye", {0, 0, -10});
  auto* s = engine.createObject("Settings")->addComponent<RenderSettings>();
  // Fog is on when a scene has no RenderSettings, so finding it off shows that the component's
  // value reached the frame.
  s->fog = false;
  s->ambientSkyColor = {0.1f, 0.2f, 0.3f, 1};
  draw();
  EXPECT_FALSE(renderer.last.environment.fog);
  expectNear(renderer.last.environment.ambientSky, {0.1f, 0.2f, 0.3f}, "ambient sky");
}

// --- The UI overlay ------------------------------------------------------------------------

TEST_F(RenderFixture, UiIsDrawnOverTheSceneScaledToTheRenderersPixels) {
  ui::registerUiTypes(engine.types());
  ui::UiSystem ui(engine);
  ui.setScreenSize({160, 120});  // half the renderer's 320 x 240
  GameObject* canvas = engine.createObject("Canvas");
  // Equal to the UI's screen size, so the canvas itself scales by 1 and the factor of 2 comes only
  // from 320 / 160.
  canvas->addComponent<ui::Canvas>()->setReferenceResolution({160, 120});
  GameObject* panel = engine.createObject("Panel", canvas);
  panel->addComponent<ui::UiRect>()->place({0, 0}, {10, 20}, {60, 30});
  panel->addComponent<ui::Image>()->setColor({0, 0, 1, 1});
  GameObject* label = engine.createObject("Label", canvas);
  label->addComponent<ui::UiRect>()->place({0, 0}, {10, 60}, {100, 20});
  auto* text = label->addComponent<ui::Text>();
  text->setText("Hi");
  text->setFontSize(10);
  text->setColor({0.1f, 0.1f, 0.1f, 1});

  system.drawNow();
  const auto& commands = renderer.last.overlay.commands();
  // The panel was created first and must come first, so that the label is drawn over it.
  ASSERT_EQ(commands.size(), 2u);
  const auto* quad = std::get_if<render::OverlayQuad>(&commands[0]);
  ASSERT_NE(quad, nullptr);
  // Position and size both double: (10, 20, 60, 30) becomes (20, 40, 120, 60). The font size must
  // follow, 10 to 20, or the text would no longer fit its box.
  EXPECT_EQ(quad->rect, (render::Rect{20, 40, 120, 60}));
  EXPECT_EQ(quad->color, glm::vec4(0, 0, 1, 1));
  const auto* words = std::get_if<render::OverlayText>(&commands[1]);
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words->text, "Hi");
  EXPECT_FLOAT_EQ(words->style.pixelSize, 20);
  EXPECT_EQ(words->box, (render::Rect{20, 120, 200, 40}));
}

TEST_F(RenderFixture, UiSpritesTakeTheirLooksAndFills) {
  ui::UiSystem ui(engine);
  // The same size as the renderer, so UI units are pixels and the widths below need no scaling.
  ui.setScreenSize({320, 240});
  GameObject* canvas = engine.createObject("Canvas");
  canvas->addComponent<ui::Canvas>()->setReferenceResolution({320, 240});
  auto widget = [&](const std::string& name, const std::string& sprite) {
    GameObject* o = engine.createObject(name, canvas);
    o->addComponent<ui::UiRect>()->place({0, 0}, {0, 0}, {100, 40});
    auto* image = o->addComponent<ui::Image>();
    image->setSprite(sprite);
    return image;
  };
  widget("Button", "button");
  auto* health = widget("Health", "button");
  health->setFillMethod(ui::FillMethod::Horizontal);
  health->setFillAmount(0.5f);
  auto* round = widget("Round", "button_round");
  round->setFillMethod(ui::FillMethod::Radial360);
  round->setFillAmount(0.25f);
  widget("Plain", "no_such_art");

  system.drawNow();
  std::vector<render::OverlayQuad> quads;
  // std::get throws if a command is anything but a quad, which would fail the test; these widgets
  // have no text.
  for (const auto& c : renderer.last.overlay.commands()) quads.push_back(std::get<render::OverlayQuad>(c));
  // A rounded button is nine slices; filled halfway, nine slices of half its width; the round
  // one a single picture with its radial fill; an unknown name a flat rectangle.
  ASSERT_EQ(quads.size(), 9u + 9u + 1u + 1u);
  float right = 0;
  // Quads 9 to 17 belong to the health bar. It is 100 wide and half full, so none of its slices
  // may reach beyond x = 50.
  for (int i = 9; i < 18; ++i) right = std::max(right, quads[static_cast<std::size_t>(i)].rect.right());
  EXPECT_FLOAT_EQ(right, 50);
  EXPECT_TRUE(quads[18].texture);
  EXPECT_EQ(quads[18].fill.method, render::FillMethod::Radial360);
  EXPECT_FLOAT_EQ(quads[18].fill.amount, 0.25f);
  EXPECT_FALSE(quads[19].texture);
  // Button and Health share one texture and Round has another. The unknown name gets none and is
  // drawn as a plain rectangle.
  EXPECT_EQ(renderer.texturesCreated, 2) << "one texture per look, made once";
}

struct LookCase {
  const char* sprite;
  bool hasLook;
  render::SpriteLook::Stretch stretch;
  // Alpha bytes from 0 to 255, compared with a tolerance of 10 at the middle pixel and at pixel
  // (0, 0).
  int centreAlpha, cornerAlpha;  // -1: not checked
};

class SpriteLookTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(SpriteLookTest, NamesChooseLooks) {
  const LookCase& c = GetParam();
  const auto look = render::SpriteLibrary::look(c.sprite);
  ASSERT_EQ(look.has_value(), c.hasLook);
  // A name without a look has no image to examine, so the other columns of its row are not read.
  if (!look) return;
  EXPECT_EQ(look->stretch, c.stretch);
  const render::Image& image = look->image;
  if (c.centreAlpha >= 0) {
    EXPECT_NEAR(image.pixel(image.width() / 2, image.height() / 2).w, c.centreAlpha, 10);
  }
  if (c.cornerAlpha >= 0) {
    EXPECT_NEAR(image.pixel(0, 0).w, c.cornerAlpha, 10);
  }
}

// "Button" has a capital letter to show that case does not matter. "blood" is the reverse of the
// buttons, with a clear centre and solid corners. The last two rows are names that must give no
// look.
INSTANTIATE_TEST_SUITE_P(
    Looks, SpriteLookTest,
    ::testing::Values(LookCase{"button_round", true, render::SpriteLook::Stretch::Whole, 255, 0},
                      LookCase{"Button", true, render::SpriteLook::Stretch::NineSlice, 255, 0},
                      LookCase{"panel", true, render::SpriteLook::Stretch::NineSlice, 255, 0},
                      LookCase{"joystick_base", true, render::SpriteLook::Stretch::Whole, 89, 0},
                      LookCase{"blood", true, render::SpriteLook::Stretch::Whole, 0, 255},
                      LookCase{"bar", true, render::SpriteLook::Stretch::Whole, 255, 255},
                      LookCase{"gun_pistol", true, render::SpriteLook::Stretch::Whole, -1, 0},
                      LookCase{"", false, {}, -1, -1}, LookCase{"portrait", false, {}, -1, -1}),
    [](const auto& info) {
      std::string name = info.param.sprite;
      // The test framework does not accept an empty test name, so the empty sprite needs a word of
      // its own.
      return name.empty() ? std::string("Empty") : name;
    });

// --- From a scene file ---------------------------------------------------------------------

TEST(RenderSceneFile, ComponentsLoadFromAScene) {
  namespace fs = std::filesystem;
  // The process id keeps runs at the same time out of each other's folder.
  const fs::path assets = fs::temp_directory_path() / ("commando-render-scene-" + std::to_string(::getpid()));
  fs::create_directories(assets / "scenes");
  // The stream is a temporary that closes the file at the end of this statement, so the text is
  // complete on disk before the engine reads it.
  std::ofstream(assets / "scenes" / "Yard.json") << R"({ "objects": [
    { "name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -8],
      "components": [ { "type": "Camera", "fieldOfView": 50, "clearColor": [0.5, 0.6, 0.7, 1] } ] },
    { "name": "Sun", "rotation": [50, 0, 0], "components": [ { "type": "Light", "lightType": "Directional", "intensity": 0.8 } ] },
    { "name": "Settings", "components": [ { "type": "RenderSettings", "fogEnd": 90 } ] },
    { "name": "Ground", "components": [
        { "type": "TerrainCollider", "columns": 3, "rows": 3, "cellSize": 4 },
        { "type": "MeshRenderer", "mesh": "Terrain", "color": [0.3, 0.5, 0.2, 1] } ] },
    { "name": "Crate", "position": [0, 0.5, 0],
      "components": [ { "type": "MeshRenderer", "size": [1, 1, 1], "tintColor": [1, 0.5, 0.5, 1] } ] },
    { "name": "Hidden", "components": [ { "type": "MeshRenderer", "enabled": false } ] }
  ] })";
  EngineConfig config;
  config.assetDirectory = assets.string();
  Engine engine(config);
  registerRenderTypes(engine.types());
  // The scene names a TerrainCollider, so the physics types are needed as well as the render
  // types, and both before the scene is loaded.
  physics::registerPhysicsTypes(engine.types());
  engine.scenes().setBuildList({{"Yard", "Yard.json"}});
  RecordingRenderer renderer;
  render::RenderSystem system(engine, renderer);
  // Index 0 is Yard, the only entry in the build list. The system exists before the scene here,
  // the reverse of the lifetime test.
  engine.scenes().loadNow(0);
  engine.frame();
  // Removed before the checks, because a failed ASSERT leaves the test at once and the folder
  // would stay behind.
  fs::remove_all(assets);

  const render::Frame& f = renderer.last;
  EXPECT_FLOAT_EQ(f.camera.fieldOfView, 50);
  EXPECT_TRUE(f.sun.enabled);
  EXPECT_FLOAT_EQ(f.sun.intensity, 0.8f);
  EXPECT_FLOAT_EQ(f.environment.fogEnd, 90);
  // Ground and Crate; Hidden is disabled in the file.
  ASSERT_EQ(f.draws.size(), 2u);
  // The 3 x 3 terrain has 9 vertices and the box 24. Adding them up leaves the order of the two
  // items open.
  EXPECT_EQ(renderer.meshOf(f.draws[0]).vertexCount() + renderer.meshOf(f.draws[1]).vertexCount(), 9u + 24u);
  // The message after << is evaluated only if the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(engine.log().warnings().empty()) << engine.log().warnings().front();
}

// --- Screenshots --------------------------------------------------------------------------

TEST(RenderSystemScreenshot, NullRendererSaysThereAreNoPixelsAndWritesNothing) {
  Engine engine;
  render::NullRenderer renderer;
  render::RenderSystem system(engine, renderer);
  const auto path = std::filesystem::temp_directory_path() / "commando-null-screenshot.png";
  // A file left by an earlier run would make the last check fail even though nothing was written.
  std::filesystem::remove(path);
  const std::string error = system.screenshot(path.string());
  // The error has to give both the renderer's reason and the path that was asked for.
  EXPECT_NE(error.find("null renderer"), std::string::npos) << error;
  EXPECT_NE(error.find(path.string()), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace platform
