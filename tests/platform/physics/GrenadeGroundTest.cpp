#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "PhysicsFixture.h"

namespace platform::physics::testing {
namespace {

// Small fast bodies against surfaces of no thickness: the valley's height field and a
// one-sided triangle floor. A thrown grenade (5 cm, 0.4 kg, thrown at 6-24 m/s from head
// height) must land on them, whatever the throw, and come to rest on top.
class GrenadeGroundTest : public PhysicsFixture {
 protected:
  static constexpr float kRadius = 0.05f;
  static constexpr float kStepTime = 0.02f;  // the game's fixed step

  // Level 1's valley in miniature: flat at y = 0 within 75 m of the middle, banks beyond,
  // 12.5 m cells like the game's terrain.
  void valley() {
    HeightFieldShape field;
    field.columns = 41;
    field.rows = 41;
    field.cellSizeX = field.cellSizeZ = 12.5f;
    field.heights.resize(41 * 41);
    for (int r = 0; r < 41; ++r) {
      for (int c = 0; c < 41; ++c) {
        const float out = std::max(std::abs(c * 12.5f - 250.0f), std::abs(r * 12.5f - 250.0f));
        field.heights[static_cast<size_t>(r * 41 + c)] = out > 75.0f ? 0.3f * (out - 75.0f) : 0.0f;
      }
    }
    collider(body(BodyType::Static, Vec3(-250.0f, 0.0f, -250.0f)), field);
  }

  // Two triangles making a 200 x 200 m floor at y = 0.
  void meshFloor() {
    MeshShape mesh;
    mesh.vertices = {{-100, 0, -100}, {100, 0, -100}, {100, 0, 100}, {-100, 0, 100}};
    mesh.indices = {0, 2, 1, 0, 3, 2};
    collider(body(BodyType::Static, Vec3(0.0f)), mesh);
  }

  // The grenade's body as its prefab makes it, thrown the way the grenade weapon throws:
  // an impulse of 7 x hold share + 2.5 along the look, and a spin.
  BodyId throwGrenade(float holdShare, float pitchDegrees) {
    BodyDesc d;
    d.type = BodyType::Dynamic;
    d.pose.position = Vec3(3.0f, 1.6f, 2.0f);
    d.mass = 0.4f;
    d.drag = 0.1f;
    d.angularDrag = 0.5f;
    d.maxAngularVelocity = 10.0f;
    const BodyId b = world->createBody(d);
    ColliderDesc c;
    c.shape = SphereShape{kRadius};
    c.restitution = 0.3f;
    world->createCollider(b, c);
    const float pitch = pitchDegrees * std::numbers::pi_v<float> / 180.0f;
    world->addForce(b, Vec3(0.0f, std::sin(pitch), std::cos(pitch)) * (7.0f * holdShare + 2.5f),
                    ForceMode::Impulse);
    world->addRelativeTorque(b, Vec3(5.0f, 2.5f, 0.0f), ForceMode::Impulse);
    return b;
  }

  // A spent rifle case: 8 x 8 x 22 mm.
  static constexpr Vec3 kCaseHalf{0.004f, 0.004f, 0.011f};
};

TEST_F(GrenadeGroundTest, EveryThrowLandsAndRestsOnTheSurface) {
  for (const bool field : {true, false}) {
    for (const float hold : {0.2f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f}) {
      for (const float pitch : {-20.0f, -10.0f, 0.0f, 5.0f, 15.0f, 40.0f}) {
        SCOPED_TRACE(::testing::Message() << (field ? "height field" : "mesh floor") << ", hold "
                                        << hold << " s, pitch " << pitch);
        world = createBulletWorld();
        if (field) valley();
        else meshFloor();
        const BodyId g = throwGrenade(std::min(hold / 3.0f, 1.0f), pitch);
        float lowest = 100.0f;
        for (int i = 0; i < 250; ++i) {  // 5 s: past the longest fuse and the longest flight
          world->step(kStepTime);
          lowest = std::min(lowest, world->pose(g).position.y);
        }
        const Vec3 at = world->pose(g).position;
        EXPECT_GE(lowest, 0.5f * kRadius) << "sank into or through the floor";
        EXPECT_NEAR(at.y, kRadius, 0.01f) << "not lying on the floor at the end";
        EXPECT_GT(at.z, 5.0f) << "stopped short of where it was thrown";
        EXPECT_LT(std::abs(world->velocity(g).y), 0.5f);
      }
    }
  }
}

TEST_F(GrenadeGroundTest, FastBodiesStillSlideAndLeaveSurfaces) {
  // The sweep stops a body only where it meets something head on: one skimming along the
  // floor, or leaving it, keeps its way.
  valley();
  const BodyId sliding = world->body(dynamicSphere(Vec3(0.0f, kRadius, 0.0f), kRadius));
  world->setVelocity(sliding, Vec3(30.0f, 0.0f, 0.0f));
  const BodyId rising = world->body(dynamicSphere(Vec3(10.0f, kRadius, 0.0f), kRadius));
  world->setVelocity(rising, Vec3(0.0f, 30.0f, 0.0f));
  run(5, kStepTime);
  EXPECT_GT(world->pose(sliding).position.x, 2.5f);
  EXPECT_GT(world->pose(rising).position.y, 2.5f);
}

TEST_F(GrenadeGroundTest, FastBodiesStopAtThinWallsButNotAtIgnoredOnesOrTriggers) {
  // A 2 cm board across the way, a trigger before it, and a board the body is told to ignore;
  // for a grenade and for a spent case.
  for (const bool grenade : {true, false}) {
    SCOPED_TRACE(grenade ? "grenade" : "case");
    world = createBulletWorld();
    staticBox(Vec3(0.0f, 0.0f, 2.0f), Vec3(5.0f, 5.0f, 0.01f), 0, true);
    staticBox(Vec3(0.0f, 0.0f, 5.0f), Vec3(5.0f, 5.0f, 0.01f));
    const ColliderId ghost = staticBox(Vec3(20.0f, 0.0f, 5.0f), Vec3(5.0f, 5.0f, 0.01f));
    world->setGravity(Vec3(0.0f));
    const auto fast = [&](const Vec3& at) {
      if (grenade) return dynamicSphere(at, kRadius);
      return collider(body(BodyType::Dynamic, at), BoxShape{kCaseHalf});
    };
    const BodyId stopped = world->body(fast(Vec3(0.0f)));
    const ColliderId passing = fast(Vec3(20.0f, 0.0f, 0.0f));
    world->ignoreCollision(passing, ghost, true);
    for (const BodyId b : {stopped, world->body(passing)}) world->setVelocity(b, Vec3(0, 0, 40));
    run(25, kStepTime);
    EXPECT_LT(world->pose(stopped).position.z, 5.0f);
    EXPECT_GT(world->pose(world->body(passing)).position.z, 15.0f);
  }
}

}  // namespace
}  // namespace platform::physics::testing
