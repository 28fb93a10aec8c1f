#include <gtest/gtest.h>

#include <random>

#include "PhysicsFixture.h"

namespace platform::physics::testing {
namespace {

using QueryTest = PhysicsFixture;

// Compares each axis on its own. A failure is reported at a line in here, so a caller that loops
// needs SCOPED_TRACE to show which case it was.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Every shape kind, hit by one ray with a known answer.
struct RayCase {
  const char* name;
  Shape shape;
  Vec3 bodyPosition;
  Vec3 origin;
  Vec3 direction;
  Vec3 point;
  Vec3 normal;
  // In metres, not in lengths of the direction: the sphere case casts along {3, 0, 0} and expects
  // 5 - 2 = 3, where counting direction lengths would give 1.
  float distance;
};

TEST_F(QueryTest, RaycastReportsPointNormalDistanceAndOwnersForEveryShape) {
  // Wound counter-clockwise seen from +Z, so the ray coming down from z = 10 meets the front. It
  // passes at (0.25, 0.5), off the x = y diagonal that the two triangles share.
  const MeshShape quad{{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 1, 2, 0, 2, 3}};
  HeightFieldShape slope{3, 3, 1.0f, 1.0f, {}};
  // Height = x: a ramp rising along +X.
  for (int r = 0; r < 3; ++r) {
    // Rows are stored one after another, with columns running along X. The body's position is the
    // field's corner: a ray at x = 11.5 over a body at x = 10 is at local 1.5, where the ramp is
    // 1.5 high, so from y = 20 it travels 18.5.
    for (int c = 0; c < 3; ++c) slope.heights.push_back(static_cast<float>(c));
  }
  // A capsule's height includes its caps: height 3 puts the top at y = 1.5, so the ray from y = 10
  // travels 8.5.
  const RayCase cases[] = {
      {"box", BoxShape{Vec3(1.0f)}, {0, 0, 10}, {0, 0, 0}, {0, 0, 1}, {0, 0, 9}, {0, 0, -1}, 9},
      {"sphere", SphereShape{2.0f}, {5, 0, 0}, {0, 0, 0}, {3, 0, 0}, {3, 0, 0}, {-1, 0, 0}, 3},
      {"capsule side",
       CapsuleShape{0.5f, 3.0f},
       {0, 0, 4},
       {0, 1, 0},
       {0, 0, 1},
       {0, 1, 3.5f},
       {0, 0, -1},
       3.5f},
      {"capsule cap",
       CapsuleShape{0.5f, 3.0f},
       {0, 0, 0},
       {0, 10, 0},
       {0, -1, 0},
       {0, 1.5f, 0},
       {0, 1, 0},
       8.5f},
      {"mesh front",
       quad,
       {0, 0, 5},
       {0.25f, 0.5f, 10},
       {0, 0, -1},
       {0.25f, 0.5f, 5},
       {0, 0, 1},
       5},
      {"height field",
       slope,
       {10, 0, 10},
       {11.5f, 20, 11},
       {0, -1, 0},
       {11.5f, 1.5f, 11},
       glm::normalize(Vec3(-1, 1, 0)),
       18.5f},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.name);
    const BodyId b = body(BodyType::Static, c.bodyPosition, 77);
    const ColliderId col = collider(b, c.shape, 0, false, 42);
    const auto hit = world->raycast(c.origin, c.direction, 100.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, col);
    EXPECT_EQ(hit->body, b);
    EXPECT_EQ(hit->userValue, 42u);
    EXPECT_EQ(hit->bodyUserValue, 77u);
    expectNear(hit->point, c.point, 0.01f);
    expectNear(hit->normal, c.normal, 0.01f);
    EXPECT_NEAR(hit->distance, c.distance, 0.01f);
    // Clears the world for the next case, so its answer can't come from an earlier shape.
    world->destroyBody(b);
  }
}

TEST_F(QueryTest, LayerMaskSkipsLayersLeftOut) {
  const ColliderId near = staticBox({0, 0, 5}, Vec3(0.5f), 3);
  const ColliderId far = staticBox({0, 0, 10}, Vec3(0.5f), 5);
  EXPECT_EQ(world->raycast({0, 0, 0}, {0, 0, 1}, 50)->collider, near);
  // The mask applies during the search, not to the nearest hit afterwards: with layer 3 left out,
  // the ray carries on to the box behind.
  EXPECT_EQ(world->raycast({0, 0, 0}, {0, 0, 1}, 50, ~layerBit(3))->collider, far);
  EXPECT_EQ(world->raycast({0, 0, 0}, {0, 0, 1}, 50, layerBit(5))->collider, far);
  EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 1}, 50, layerBit(4)).has_value());
  // An empty mask selects no layer; it is not shorthand for all of them.
  EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 1}, 50, 0).has_value());
}

TEST_F(QueryTest, TriggersAreIgnoredUnlessAsked) {
  const ColliderId volume = staticBox({0, 0, 5}, Vec3(1.0f), 0, true);
  const ColliderId wall = staticBox({0, 0, 10}, Vec3(0.5f));
  // The volume's face at z = 4 is in front of the wall's at 9.5, so hitting the wall shows that
  // the trigger was passed over.
  EXPECT_EQ(world->raycast({0, 0, 0}, {0, 0, 1}, 50)->collider, wall);
  EXPECT_EQ(world->raycast({0, 0, 0}, {0, 0, 1}, 50, kAllLayers, true)->collider, volume);
  EXPECT_EQ(world->sphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 50)->collider, wall);
  EXPECT_EQ(world->overlapSphere({0, 0, 5}, 0.5f).size(), 0u);
  EXPECT_EQ(world->overlapSphere({0, 0, 5}, 0.5f, kAllLayers, true),
            std::vector<ColliderId>{volume});
}

TEST_F(QueryTest, ARayStartingInsideAColliderPassesOutOfIt) {
  // A soldier's muzzle sits inside its own arm: its line of sight must still reach the player.
  staticBox({0, 0, 0}, Vec3(1.0f));
  const ColliderId target = staticBox({0, 0, 10}, Vec3(1.0f));
  const auto hit = world->raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, target);
  // The far box's near face is at 10 - 1 = 9. A distance of 1 would mean the ray had stopped at
  // the inner side of the box it started in.
  EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);
}

TEST_F(QueryTest, MaxDistanceAndDegenerateRays) {
  staticBox({0, 0, 10}, Vec3(1.0f));
  // The near face is at z = 9, so these two ranges fall just short of it and just past it.
  EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 1}, 8.9f));
  EXPECT_TRUE(world->raycast({0, 0, 0}, {0, 0, 1}, 9.1f));
  EXPECT_TRUE(world->raycast({0, 0, 0}, {0, 0, 0.001f}, 9.1f)) << "direction length is ignored";
  // A zero direction, a zero range and a negative range all give an empty result.
  EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 0}, 100));
  EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 1}, 0));
  EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 1}, -5));
  // Infinity needs care in the ray's end point, because infinity times the direction's zero
  // components is NaN.
  EXPECT_TRUE(world->raycast({0, 0, 0}, {0, 0, 1}, std::numeric_limits<float>::infinity()));
}

TEST_F(QueryTest, RaycastAllListsEachColliderOnceNearestFirst) {
  // Created out of distance order (12, 4, 8), so a list in creation order would fail the checks
  // below.
  const ColliderId a = staticBox({0, 0, 12}, Vec3(0.5f), 1);
  const ColliderId b = staticBox({0, 0, 4}, Vec3(0.5f), 2);
  const ColliderId c = staticBox({0, 0, 8}, Vec3(0.5f), 1);
  // A mesh whose two front triangles share the edge the ray runs through: reported once.
  const MeshShape cube{{{-1, -1, -1},
                        {1, -1, -1},
                        {1, 1, -1},
                        {-1, 1, -1},
                        {-1, -1, 1},
                        {1, -1, 1},
                        {1, 1, 1},
                        {-1, 1, 1}},
                       {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7}};
  const ColliderId mesh = collider(body(BodyType::Static, {0, 0, 20}), cube, 1);

  const auto hits = world->raycastAll({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].collider, b);
  EXPECT_EQ(hits[1].collider, c);
  EXPECT_EQ(hits[2].collider, a);
  EXPECT_EQ(hits[3].collider, mesh);
  EXPECT_NEAR(hits[0].distance, 3.5f, 1e-3f);
  EXPECT_NEAR(hits[3].distance, 19.0f, 1e-3f);

  // Only c passes both limits: b is on layer 2, while a's face at 11.5 and the mesh's at 19 are
  // beyond the 10 m range.
  const auto layerOne = world->raycastAll({0, 0, 0}, {0, 0, 1}, 10, layerBit(1));
  ASSERT_EQ(layerOne.size(), 1u);
  EXPECT_EQ(layerOne[0].collider, c);
}

TEST_F(QueryTest, LinecastStopsAtItsEnd) {
  const ColliderId wall = staticBox({0, 0, 10}, Vec3(0.5f));
  EXPECT_FALSE(world->linecast({0, 0, 0}, {0, 0, 9}));
  const auto hit = world->linecast({0, 0, 0}, {0, 0, 11});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, wall);
  // Metres from the start, not the fraction of the line covered, which would be 9.5 / 11, about
  // 0.86.
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
  EXPECT_FALSE(world->linecast({0, 0, 0}, {0, 0, 11}, layerBit(7)));
}

TEST_F(QueryTest, MeshesAreOneSidedForRays) {
  // Counter-clockwise seen from +Z: the front faces +Z.
  const MeshShape tri{{{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {0, 1, 2}};
  collider(body(BodyType::Static, {0, 0, 0}), tri);
  EXPECT_TRUE(world->raycast({0, 0, 5}, {0, 0, -1}, 10));
  EXPECT_FALSE(world->raycast({0, 0, -5}, {0, 0, 1}, 10));
}

TEST_F(QueryTest, SphereCastHitsWhatARayWouldSlipPast) {
  // A thin pole 10 m ahead, 0.4 m to the side of the cast line.
  const ColliderId pole = staticBox({0.45f, 0, 10}, Vec3(0.05f, 2.0f, 0.05f));
  EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 1}, 20));

  // The pole's nearest edge is 0.4 m to the side at z = 9.95. A 0.5 m sphere touches it when its
  // centre is sqrt(0.25 - 0.16) = 0.3 m short, at about 9.65.
  const auto hit = world->sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, pole);
  // The sphere touches the pole's near face corner region; the centre has travelled less
  // than the 9.95 m to the face.
  EXPECT_GT(hit->distance, 9.5f);
  EXPECT_LT(hit->distance, 9.95f);
  EXPECT_NEAR(hit->point.z, 9.95f, 0.02f);
  EXPECT_LT(hit->normal.z, -0.1f) << "normal faces the caster";

  // A radius of 0.3 slips through the 0.4 m gap, and a range of 9 ends before the 9.65 needed.
  EXPECT_FALSE(world->sphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 20));
  EXPECT_FALSE(world->sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 9.0f));
  EXPECT_FALSE(world->sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 20, layerBit(3)));
}

TEST_F(QueryTest, SphereCastDistanceIsHowFarTheCentreTravelled) {
  staticBox({0, 0, 10}, Vec3(1.0f));
  const auto hit = world->sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 20);
  ASSERT_TRUE(hit);
  // The face is at z = 9 and the centre stops one radius before it, at 8.5. The reported point is
  // the contact on the surface, not the sphere's centre.
  EXPECT_NEAR(hit->distance, 8.5f, 0.01f);
  expectNear(hit->point, {0, 0, 9}, 0.01f);
  expectNear(hit->normal, {0, 0, -1}, 0.01f);
}

TEST_F(QueryTest, ShapeCastsIgnoreCollidersTheyStartIn) {
  // A melee swing from inside the player's own capsule must reach the enemy in front.
  collider(body(BodyType::Kinematic, {0, 1, 0}), CapsuleShape{0.4f, 1.8f});
  const ColliderId enemy = staticBox({0, 1.5f, 3}, Vec3(0.3f));
  EXPECT_EQ(world->sphereCast({0, 1.5f, 0}, 0.1f, {0, 0, 1}, 5)->collider, enemy);
  // The two points are the centres of the end caps, so this capsule spans y = 0.3 to 1.7 and
  // starts wholly inside the player's, which spans 0.1 to 1.9.
  EXPECT_EQ(world->capsuleCast({0, 0.5f, 0}, {0, 1.5f, 0}, 0.2f, {0, 0, 1}, 5)->collider, enemy);
}

TEST_F(QueryTest, CapsuleCastSweepsTheWholeCapsule) {
  // A low beam that the capsule's feet catch but a ray at chest height misses.
  const ColliderId beam = staticBox({0, 0.2f, 5}, Vec3(2.0f, 0.1f, 0.1f));
  EXPECT_FALSE(world->raycast({0, 1.4f, 0}, {0, 0, 1}, 10));
  // The lower cap reaches down to 0.5 - 0.4 = 0.1, while the beam's top edge is at y = 0.3 and z =
  // 4.9. Contact comes sqrt(0.16 - 0.04), about 0.35 m, before that edge, at roughly 4.55.
  const auto hit = world->capsuleCast({0, 0.5f, 0}, {0, 1.5f, 0}, 0.4f, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, beam);
  EXPECT_GT(hit->distance, 4.0f);
  EXPECT_LT(hit->distance, 4.9f);
}

TEST_F(QueryTest, OverlapSphereReachesNineMetresButNotEleven) {
  // Gunfire alerts every relay within 10 m of the impact.
  const ColliderId nine = staticBox({9.0f + 0.25f, 0, 0}, Vec3(0.25f));
  staticBox({-(11.0f + 0.25f), 0, 0}, Vec3(0.25f));
  const ColliderId inside = dynamicSphere({0, 3, 0}, 0.5f);
  const ColliderId other = staticBox({0, 0, 9.5f}, Vec3(0.25f), 6);
  // The comparison includes order, and these ids come in creation order, not by distance: the
  // sphere is closest at 2.5 m yet stands second.
  EXPECT_EQ(world->overlapSphere({0, 0, 0}, 10.0f), (std::vector<ColliderId>{nine, inside, other}));
  EXPECT_EQ(world->overlapSphere({0, 0, 0}, 10.0f, ~layerBit(6)),
            (std::vector<ColliderId>{nine, inside}));
  // At 8.9 m the box whose face is at 9 drops out, leaving the sphere.
  EXPECT_TRUE(world->overlapSphere({0, 0, 0}, 8.9f, layerBit(0)) ==
              std::vector<ColliderId>{inside});
}

TEST_F(QueryTest, OverlapCapsuleFindsWhatItTouches) {
  // Its face at x = 0.35 is 5 cm inside the capsule's 0.4 m radius. The next box starts at 0.85
  // and stays clear.
  const ColliderId touching = staticBox({0.7f, 1, 0}, Vec3(0.35f));
  staticBox({1.2f, 1, 0}, Vec3(0.35f));
  EXPECT_EQ(world->overlapCapsule({0, 0.4f, 0}, {0, 1.4f, 0}, 0.4f),
            std::vector<ColliderId>{touching});
}

TEST_F(QueryTest, EachColliderOfACompoundBodyAnswersForItsOwnLayer) {
  // A soldier-like dynamic body: a torso on layer 13 and a head on layer 14 above it.
  const BodyId soldier = body(BodyType::Dynamic, {0, 0, 5});
  world->setUseGravity(soldier, false);
  const ColliderId torso = collider(soldier, BoxShape{{0.3f, 0.5f, 0.2f}}, 13, false, 1);
  const ColliderId head = collider(soldier, SphereShape{0.15f}, 14, false, 2, {0, 0.7f, 0});

  EXPECT_EQ(world->raycast({0, 0, 0}, {0, 0, 1}, 10)->collider, torso);
  EXPECT_EQ(world->raycast({0, 0.7f, 0}, {0, 0, 1}, 10)->collider, head);
  // The torso is masked out and the head starts at y = 0.55, so a ray at y = 0 finds nothing even
  // though it crosses the body.
  EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 1}, 10, layerBit(14)));
  EXPECT_EQ(world->raycast({0, 0.7f, 0}, {0, 0, 1}, 10, layerBit(14))->userValue, 2u);
  EXPECT_EQ(world->overlapSphere({0, 0.7f, 5}, 0.2f, layerBit(14)), std::vector<ColliderId>{head});
  // Reaches up to y = 0.8, past the torso's top at 0.5 and the head's bottom at 0.55, so one body
  // yields two separate entries.
  EXPECT_EQ(world->overlapSphere({0, 0.3f, 5}, 0.5f), (std::vector<ColliderId>{torso, head}));
}

TEST_F(QueryTest, QueriesSeeCodeMovesAndDisabledCollidersAtOnce) {
  const BodyId mover = body(BodyType::Kinematic, {0, 0, 50});
  const ColliderId box = collider(mover, BoxShape{Vec3(0.5f)});
  EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 1}, 10));
  // No step follows, so the query has to see the new pose as soon as movePose returns.
  world->movePose(mover, {{0, 0, 5}, Quat(1, 0, 0, 0)});
  EXPECT_EQ(world->raycast({0, 0, 0}, {0, 0, 1}, 10)->collider, box);
  world->setEnabled(box, false);
  EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 1}, 10));
  world->setEnabled(box, true);
  // Switching off the body hides its collider even though the collider's own flag was just set,
  // and switching the body on again is enough to bring it back.
  world->setBodyEnabled(mover, false);
  EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 1}, 10));
  world->setBodyEnabled(mover, true);
  EXPECT_EQ(world->raycast({0, 0, 0}, {0, 0, 1}, 10)->collider, box);
}

}  // namespace
}  // namespace platform::physics::testing

namespace platform::physics::testing {
namespace {

// Sphere casts against a height field are worked out exactly rather than by Bullet's sweep:
// on a flat field, a ramp and a crease the touch is where geometry puts it, and across a
// bumpy field every cast agrees with Bullet's own sweep of the same sphere (a capsule of no
// height) to within the few millimetres Bullet stops short.
TEST_F(QueryTest, SphereCastsOnAHeightFieldTouchWhereTheGeometrySays) {
  HeightFieldShape field{9, 9, 2.0f, 2.0f, {}};
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      // Flat in the first columns, then a crease: a ridge along the middle row.
      const float x = static_cast<float>(c) * 2.0f, z = static_cast<float>(r) * 2.0f;
      field.heights.push_back(x < 6 ? 0.0f : 0.5f * std::abs(z - 8.0f) + 0.25f * (x - 6.0f));
    }
  }
  collider(body(BodyType::Static, Vec3(0.0f)), field);

  // Straight down on the flat part: the sphere rests on it, its centre a radius up.
  auto flat = world->sphereCast({2.0f, 3.0f, 3.0f}, 0.4f, {0, -1, 0}, 10);
  ASSERT_TRUE(flat);
  EXPECT_NEAR(flat->distance, 3.0f - 0.4f, 1e-4f);
  expectNear(flat->point, {2.0f, 0.0f, 3.0f}, 1e-4f);
  expectNear(flat->normal, {0, 1, 0}, 1e-4f);
  // Sideways along the flat, a radius up and clear of everything: nothing.
  EXPECT_FALSE(world->sphereCast({1.0f, 0.45f, 1.0f}, 0.4f, {0, 0, 1}, 4));
  // Already resting on the field where it starts: the field is not met.
  EXPECT_FALSE(world->sphereCast({2.0f, 0.3f, 3.0f}, 0.4f, {0, -1, 0}, 1));

  std::mt19937 rng(11);
  const auto range = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  int compared = 0;
  for (int i = 0; i < 400; ++i) {
    const Vec3 origin{range(0.5f, 15.5f), range(7.0f, 9.0f), range(0.5f, 15.5f)};  // above the ridge
    const Vec3 way = glm::normalize(Vec3(range(-1.0f, 1.0f), range(-1.0f, -0.2f), range(-1.0f, 1.0f)));
    const float radius = range(0.05f, 0.6f);
    const auto exact = world->sphereCast(origin, radius, way, 12);
    const auto bullet = world->capsuleCast(origin, origin, radius, way, 12);
    ASSERT_EQ(exact.has_value(), bullet.has_value()) << "cast " << i;
    if (!exact) continue;
    ++compared;
    EXPECT_NEAR(exact->distance, bullet->distance, 0.005f) << "cast " << i;
    EXPECT_GE(exact->distance, bullet->distance - 1e-4f) << "cast " << i << ": Bullet stops short, never past";
    expectNear(exact->point, bullet->point, 0.02f);
    EXPECT_GT(glm::dot(exact->normal, bullet->normal), 0.98f) << "cast " << i;
  }
  EXPECT_GT(compared, 150);
}

}  // namespace
}  // namespace platform::physics::testing
