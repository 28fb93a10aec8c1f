// The pieces that make the world read as a place: the valley terrain (its flat floor, and
// the drawn ground agreeing with the ground physics has), props merged from coloured parts,
// and blob shadows lying on whatever is under their objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/bullet/BulletBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/components/RenderComponents.h"
#include "platform/render/RecordingRenderer.h"

namespace platform {
namespace {

using testing_support::RecordingRenderer;

// The w of 1 lets the matrix's translation count. The result's w is dropped, which is right as
// long as the matrix has no perspective part.
glm::vec3 apply(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1)); }

// The tests below repeat the floor's half size of 75 as a plain number in their loops, so a change
// to flatHalfSize has to be made there too.
physics::TerrainRelief valley() {
  physics::TerrainRelief r;
  r.flatHalfSize = 75;
  r.bankWidth = 35;
  r.bankHeight = 12;
  r.bankJitter = 12;
  r.hillHeight = 36;
  r.hillSize = 70;
  r.hillReach = 110;
  r.seed = 7;
  return r;
}

// Each test gets a fresh world. The engine is declared first because the physics and render
// systems are built on it, and members are destroyed in reverse order, so it also outlives them.
// The camera object adds no draw of its own, which lets tests count draws exactly.
struct WorldFixture : ::testing::Test {
  Engine engine;
  physics::PhysicsSystem physics{engine, physics::createBulletWorld()};
  RecordingRenderer renderer;
  render::RenderSystem system{engine, renderer};

  WorldFixture() {
    registerRenderTypes(engine.types());
    physics::registerPhysicsTypes(engine.types());
    GameObject* eye = engine.createObject("Eye");
    eye->setTag("MainCamera");
    eye->transform().setPosition({0, 30, -60});
    eye->addComponent<Camera>();
  }
  // The valley of the gameplay scene: 500 m across, centred on the origin.
  TerrainCollider* terrain(const std::string& name = "Ground") {
    GameObject* o = engine.createObject(name);
    // The object's position is the field's corner, not its middle: 41 samples make 40 cells of
    // 12.5 m, 500 m in all, reaching from -250 to 250.
    o->transform().setPosition({-250, 0, -250});
    auto* t = o->addComponent<TerrainCollider>();
    t->columns = t->rows = 41;
    t->cellSize = 12.5f;
    t->relief = valley();
    // The component was added before its fields were set, so refresh follows the last of them.
    t->refresh();
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = MeshShape::Terrain;
    r->terrainColors.floor = {0.66f, 0.58f, 0.41f, 1};
    r->terrainColors.patches = {{0.47f, 0.52f, 0.3f, 1}};
    r->terrainColors.rockFrom = 0.06f;
    r->terrainColors.rockTo = 0.14f;
    return t;
  }
  // The given position is the middle of the crate's underside, since the box is raised by half its
  // height: a crate 1 m high placed at y = 0 has its lid at y = 1. It has a collider but no
  // MeshRenderer, so it never shows up among the draws.
  GameObject* crate(const std::string& name, Vec3 at, Vec3 size) {
    GameObject* o = engine.createObject(name);
    o->transform().setPosition(at);
    auto* c = o->addComponent<BoxCollider>();
    c->size = size;
    c->center = {0, size.y / 2, 0};
    c->refresh();
    return o;
  }
  // The result refers to the renderer's own list of its last frame. Look items up again after
  // another draw() instead of keeping references or pointers to them.
  const std::vector<render::DrawItem>& draw() {
    engine.frame();
    system.drawNow();
    return renderer.last.draws;
  }
  // The ray runs from y = 500 down to y = -500 and reports the first collider it meets, so
  // anything standing on the ground hides the ground. A miss gives an empty result.
  std::optional<float> groundBelow(float x, float z) {
    auto hit = physics.raycast({x, 500, z}, {0, -1, 0}, 1000);
    if (!hit) return std::nullopt;
    return hit->point.y;
  }
};

// --- Terrain ------------------------------------------------------------------------------

TEST(TerrainRelief, FloorIsExactlyFlatAndTheValleyRisesAroundIt) {
  const physics::TerrainRelief r = valley();
  // The comparison is exact, not near, because the painting test below recognises the floor by a
  // height of exactly 0. Steps of 2.5 have no rounding error, so the loop does reach the edge at
  // 75.
  for (float x = -75; x <= 75; x += 2.5f)
    for (float z = -75; z <= 75; z += 2.5f) ASSERT_EQ(r.height(x, z), 0.0f) << x << "," << z;
  // Just beyond the floor the banks begin; far out the hills stand high; nowhere a hole.
  float far = 0, lowest = 0;
  int samples = 0;
  // 72 directions, 5 degrees apart. The height 220 m out is averaged, as a single direction could
  // happen to meet a dip between hills.
  for (float a = 0; a < 360; a += 5) {
    const float c = std::cos(glm::radians(a)), s = std::sin(glm::radians(a));
    far += r.height(220 * c, 220 * s);
    ++samples;
    for (float d = 0; d < 250; d += 10) lowest = std::min(lowest, r.height(d * c, d * s));
  }
  EXPECT_GT(far / static_cast<float>(samples), 20.0f) << "hills around the valley";
  // lowest started at 0 and can only fall, so equality means that no sample lay below the floor.
  EXPECT_EQ(lowest, 0.0f);
  EXPECT_GT(r.height(130, 0), 3.0f) << "a bank beyond the floor";

  // Only the seed differs, so a changed height comes from the seed alone.
  physics::TerrainRelief other = r;
  other.seed = 8;
  EXPECT_EQ(valley().height(160, 40), r.height(160, 40)) << "the same seed, the same ground";
  EXPECT_NE(other.height(160, 40), r.height(160, 40));
  EXPECT_FALSE(physics::TerrainRelief{}.active());
}

TEST(HeightFieldSurface, FollowsTheTrianglesBetweenSamples) {
  physics::HeightFieldShape f;
  // Heights are stored row by row: 0, 4, 8 along z = 0 and 2, 6, 10 along z = 2. The field covers
  // x from 0 to 4 and z from 0 to 2, so the point (5, 3) is held to the corner (4, 2) and gives
  // 10.
  f.columns = 3;
  f.rows = 2;
  f.cellSizeX = f.cellSizeZ = 2;
  f.heights = {0, 4, 8, 2, 6, 10};
  struct Case {
    float x, z, expected;
  } cases[] = {
      {0, 0, 0},    {2, 0, 4},    {2, 2, 6},  // samples
      {1, 0.5f, 2.5f},  // below the (1, 0)-(0, 1) diagonal: 0 + 4 * 0.5 + 2 * 0.25
      {1.5f, 1.5f, 4.5f},  // above it: 6 + (2 - 6) * 0.25 + (4 - 6) * 0.25
      {5, 3, 10},   {-3, -1, 0},  // beyond the edge the edge holds
  };
  for (const Case& c : cases) EXPECT_NEAR(physics::heightFieldSurface(f, c.x, c.z), c.expected, 1e-5f) << c.x << "," << c.z;
  // The arguments are the first column and row, then the last column and row, both included.
  // Column 5 does not exist and is cut back to 2, which leaves columns 1 and 2 of both rows.
  const physics::HeightFieldShape crop = physics::cropHeightField(f, 1, 0, 5, 1);
  EXPECT_EQ(crop.columns, 2);
  EXPECT_EQ(crop.heights, (std::vector<float>{4, 8, 6, 10}));
}

TEST_F(WorldFixture, DrawnGroundIsTheGroundPhysicsHas) {
  TerrainCollider* t = terrain();
  const auto& draws = draw();
  ASSERT_EQ(draws.size(), 1u);
  const render::MeshData& mesh = renderer.meshOf(draws[0]);
  // 41 samples a side make 40 cells, and each cell is split into two triangles.
  EXPECT_EQ(mesh.triangleCount(), 40u * 40u * 2u);
  ASSERT_EQ(mesh.colors.size(), mesh.vertexCount());

  // Every vertex, and the middle of every tenth triangle, where physics has the ground.
  // (Rays exactly on the field's outer edge may slip past it; the edge is held a hair inside.)
  const auto inside = [](glm::vec3 p) { return glm::vec3(std::clamp(p.x, -249.9f, 249.9f), p.y, std::clamp(p.z, -249.9f, 249.9f)); };
  for (std::size_t i = 0; i < mesh.vertexCount(); i += 3) {
    const glm::vec3 p = apply(draws[0].world, mesh.positions[i]);
    // Vertices on the outer edge are moved by the clamp and so skipped here.
    if (inside(p) != p) continue;
    const auto y = groundBelow(p.x, p.z);
    ASSERT_TRUE(y) << "vertex " << i;
    ASSERT_NEAR(*y, p.y, 0.02f) << "vertex " << i;
    ASSERT_NEAR(t->surfaceHeight(p.x, p.z), p.y, 1e-3f) << "vertex " << i;
  }
  // Nine indices are three triangles, so every third one is tested. Its middle shows what the
  // corners cannot: if drawing and physics split a cell along different diagonals, they would
  // agree at the samples and still differ in between.
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 9) {
    const glm::vec3 p = apply(draws[0].world, (mesh.positions[mesh.indices[i]] + mesh.positions[mesh.indices[i + 1]] +
                                               mesh.positions[mesh.indices[i + 2]]) / 3.0f);
    const auto y = groundBelow(p.x, p.z);
    ASSERT_TRUE(y) << "triangle " << i / 3;
    ASSERT_NEAR(*y, p.y, 0.02f) << "triangle " << i / 3;
    ASSERT_NEAR(t->surfaceHeight(p.x, p.z), p.y, 1e-3f) << "triangle " << i / 3;
  }
  // The play square is floor, drawn and walked.
  for (float x = -75; x <= 75; x += 7.5f)
    for (float z = -75; z <= 75; z += 7.5f) {
      // A ray that hits nothing becomes -1 and fails the comparison.
      ASSERT_NEAR(groundBelow(x, z).value_or(-1), 0.0f, 1e-3f) << x << "," << z;
      ASSERT_EQ(t->surfaceHeight(x, z), 0.0f) << x << "," << z;
    }
}

TEST_F(WorldFixture, ScaledTerrainIsStillWhereItIsDrawn) {
  GameObject* o = engine.createObject("Dunes");
  o->transform().setPosition({-20, 1, -10});
  // The position offset and a vertical scale unlike the horizontal one make a forgotten transform
  // visible. A sample of 6 ends up at 1 + 6 * 1.5 = 10, and the five cells along x span 5 * 3 * 2
  // = 30 units, from -20 to 10.
  o->transform().setLocalScale({2, 1.5f, 2});
  auto* t = o->addComponent<TerrainCollider>();
  t->columns = 6;
  t->rows = 5;
  t->cellSize = 3;
  // Six columns by five rows need exactly 30 heights.
  t->heights = {0, 1, 2, 3, 2, 1, 1, 4, 1, 0, 0, 2, 2, 2, 5, 3, 1, 0, 0, 1, 0, 0, 2, 6, 1, 2, 3, 1, 0, 0};
  t->refresh();
  o->addComponent<MeshRenderer>()->mesh = MeshShape::Terrain;
  const auto& draws = draw();
  ASSERT_EQ(draws.size(), 1u);
  const render::MeshData& mesh = renderer.meshOf(draws[0]);
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    // A point inside each triangle, off its edges.
    const glm::vec3 p = apply(draws[0].world, mesh.positions[mesh.indices[i]] * 0.5f +
                                                  mesh.positions[mesh.indices[i + 1]] * 0.3f +
                                                  mesh.positions[mesh.indices[i + 2]] * 0.2f);
    // No ground here lies below y = 1, so -99 turns a missed ray into a failure.
    ASSERT_NEAR(groundBelow(p.x, p.z).value_or(-99), p.y, 0.02f) << "triangle " << i / 3;
    ASSERT_NEAR(t->surfaceHeight(p.x, p.z), p.y, 1e-3f) << "triangle " << i / 3;
  }
}

TEST_F(WorldFixture, GroundIsPaintedByWhereItLies) {
  terrain();
  const auto& draws = draw();
  ASSERT_EQ(draws.size(), 1u);
  const render::MeshData& mesh = renderer.meshOf(draws[0]);
  // Read back from the component, since the fixture sets only the floor and patch colours and
  // leaves rock and hill at their defaults.
  const TerrainColors& colors = engine.world().find("Ground")->getComponent<MeshRenderer>()->terrainColors;
  int floor = 0, patch = 0, steep = 0, rock = 0, hill = 0;
  for (std::size_t i = 0; i < mesh.vertexCount(); ++i) {
    const glm::vec4 c = mesh.colors[i];
    // Colours need only be close, within 0.08 in RGB distance, and alpha is ignored.
    const auto near = [&](const Color& k) { return glm::distance(glm::vec3(c), glm::vec3(k.r, k.g, k.b)) < 0.08f; };
    const bool flat = mesh.positions[i].y == 0;
    floor += flat && near(colors.floor);
    patch += flat && near(colors.patches[0]);
    // An upward part of 0.86 means a slope of roughly 31 degrees. It equals 1 minus the fixture's
    // rockTo of 0.14.
    if (mesh.normals[i].y < 0.86f) {
      ++steep;
      rock += near(colors.rock);
    }
    hill += mesh.positions[i].y > 10 && mesh.normals[i].y > 0.9f && near(colors.hill);
  }
  EXPECT_GT(floor, 50) << "sand on the floor";
  EXPECT_GT(patch, 10) << "grass patches on it";
  // Without this, the next check would pass on ground with no steep vertex at all, as 0 equals 0.
  EXPECT_GT(steep, 0);
  EXPECT_EQ(rock, steep) << "rock wherever it is steep";
  EXPECT_GT(hill, 20) << "grass on the gentle heights";
}

// --- Props ----------------------------------------------------------------------------

TEST_F(WorldFixture, PropIsOneMeshOfColouredPartsSharedByItsCopies) {
  // The walls reach from y = 0 to 3. The roof is 2 high around y = 4, so it sits on them from 3 to
  // 5. A cone of four segments is a pyramid, and the 45 degree turn brings its corners over those
  // of the walls.
  const std::vector<MeshPart> hut = {
      {.shape = MeshShape::Box, .size = {6, 3, 6}, .position = {0, 1.5f, 0}, .color = {0.6f, 0.5f, 0.4f, 1}},
      {.shape = MeshShape::Cone, .radius = 4.5f, .height = 2, .segments = 4, .position = {0, 4, 0}, .rotation = {0, 45, 0},
       .color = {0.5f, 0.4f, 0.2f, 1}}};
  for (const char* name : {"Hut 1", "Hut 2"}) {
    auto* r = engine.createObject(name)->addComponent<MeshRenderer>();
    r->mesh = MeshShape::Parts;
    r->parts = hut;
  }
  const auto& draws = draw();
  ASSERT_EQ(draws.size(), 2u);
  // Both huts were given equal part lists on separate renderers, and one mesh serves them both.
  EXPECT_EQ(draws[0].mesh, draws[1].mesh);
  EXPECT_EQ(renderer.meshesCreated, 1);
  const render::MeshData& mesh = renderer.meshOf(draws[0]);
  ASSERT_EQ(mesh.colors.size(), mesh.vertexCount());
  const render::Bounds b = mesh.bounds();
  EXPECT_NEAR(b.max.y, 5, 1e-4f) << "the roof's tip";
  EXPECT_NEAR(b.min.y, 0, 1e-4f);
  // The walls' 24 vertices in the walls' colour, the roof's in its own.
  EXPECT_NEAR(mesh.colors[0].x, 0.6f, 1e-6f);
  EXPECT_NEAR(mesh.colors.back().x, 0.5f, 1e-6f);
  // The roof's corners sit over the walls' corners.
  bool corner = false;
  // A roof corner lies 4.5 from the axis along the diagonal, so its x is 4.5 * cos(45°), about
  // 3.18.
  for (const glm::vec3& p : mesh.positions) corner |= std::abs(p.y - 3) < 1e-3f && std::abs(std::abs(p.x) - 3.18f) < 0.02f;
  EXPECT_TRUE(corner);

  // A part that cannot be one is reported once, and nothing is drawn for it.
  auto* bad = engine.createObject("Bad")->addComponent<MeshRenderer>();
  bad->mesh = MeshShape::Parts;
  bad->parts = {{.shape = MeshShape::Box, .size = {1, -1, 1}}};
  // Drawn twice on purpose: the second frame must not add another warning. Two draws are still the
  // two huts.
  EXPECT_EQ(draw().size(), 2u);
  EXPECT_EQ(draw().size(), 2u);
  // The count is asserted before the first warning is read. Parts are numbered from 0 in the
  // message.
  ASSERT_EQ(engine.log().warnings().size(), 1u);
  EXPECT_NE(engine.log().warnings()[0].find("part 0"), std::string::npos) << engine.log().warnings()[0];
}

// --- Blob shadows ------------------------------------------------------------------------

TEST_F(WorldFixture, ShadowLiesOnWhatIsUnderItsObjectNotOnItself) {
  terrain();
  crate("Crate", {10, 0, 0}, {2, 1, 2});
  // Stands on the crate's lid at y = 1, so its shadow has to pass over its own collider and find
  // the crate's.
  GameObject* stacked = crate("Stacked", {10, 1, 0}, {1, 1, 1});
  auto* onCrate = stacked->addComponent<BlobShadow>();
  GameObject* soldier = engine.createObject("Soldier");
  soldier->transform().setPosition({-20, 0, 30});
  soldier->transform().setRotation(math::euler(0, 90, 0));
  GameObject* body = engine.createObject("Body");
  // The collider sits on a child while the shadow sits on the parent, so the colliders of an
  // object's children must be ignored as well.
  body->transform().setParent(&soldier->transform(), false);
  body->transform().setLocalPosition({0, 0.9f, 0});
  body->addComponent<CapsuleCollider>();
  auto* onGround = soldier->addComponent<BlobShadow>();
  onGround->size = {0.8f, 1.2f};
  GameObject* flying = engine.createObject("Bird");
  flying->transform().setPosition({0, 40, 0});
  flying->addComponent<BlobShadow>();

  // Shadows carry no name in the draw list, so one is recognised by its mesh of 41 vertices and by
  // lying at its object's x and z. world[3] is the matrix's translation column. The pointer leads
  // into the last frame's list and is not to be used after the next draw().
  const auto shadowOf = [&](const BlobShadow* s) -> const render::DrawItem* {
    for (const render::DrawItem& d : renderer.last.draws)
      if (renderer.meshOf(d).vertexCount() == 41 && glm::distance(glm::vec2(d.world[3].x, d.world[3].z),
                                                                   glm::vec2(s->transform().position().x, s->transform().position().z)) < 1e-3f)
        return &d;
    return nullptr;
  };
  draw();
  const render::DrawItem* a = shadowOf(onCrate);
  const render::DrawItem* b = shadowOf(onGround);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(renderer.last.draws.size(), 3u) << "the ground and two shadows; the bird is too high";
  // The lid is at 1 and the shadow floats 0.03 above it; the same lift over the floor gives 0.03
  // for the soldier.
  EXPECT_NEAR(a->world[3].y, 1.03f, 1e-3f) << "on the crate's lid";
  EXPECT_NEAR(b->world[3].y, 0.03f, 1e-3f) << "on the ground, not the soldier's body";
  EXPECT_TRUE(a->material.transparent());
  EXPECT_TRUE(a->material.unlit);
  // Turned with the soldier: its long side (z, 1.2 m) now runs along x.
  const render::MeshData& patch = renderer.meshOf(*b);
  float alongX = 0;
  // Subtracting the soldier's x of -20 leaves the distance from its centre. Half of 1.2 is 0.6;
  // without the turn it would be 0.4, half of the short side.
  for (const glm::vec3& p : patch.positions) alongX = std::max(alongX, std::abs(apply(b->world, p).x - -20));
  EXPECT_NEAR(alongX, 0.6f, 1e-3f);
  // Alpha fades to nothing at the edge.
  EXPECT_EQ(patch.colors.front().w, 1);
  EXPECT_EQ(patch.colors.back().w, 0);

  // The soldier walks off the floor onto the crate: the shadow follows.
  soldier->transform().setPosition({10.2f, 0.6f, 0.3f});
  // Moved out of the way, as it covers x from 9.5 to 10.5 on the same crate, where the soldier now
  // stands.
  stacked->transform().setPosition({40, 0, 0});
  draw();
  // Looked up again because the draw replaced the list that b pointed into.
  b = shadowOf(onGround);
  ASSERT_TRUE(b);
  EXPECT_NEAR(b->world[3].y, 1.03f, 1e-3f);
}

}  // namespace
}  // namespace platform
