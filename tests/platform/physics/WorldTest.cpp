/*
 * Checks the bookkeeping of a physics world: ids that outlive what they named, descriptions that
 * cannot be built, colliders that change body or shape, and repeatable results. The first tests
 * call the world through the shared fixture and look at its state again after a refused call. The
 * determinism test makes its own worlds, runs the same scripted scene in them and reduces events
 * and final motion to one hash, so that a single differing bit shows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "PhysicsFixture.h"

namespace platform::physics::testing {
namespace {

using WorldTest = PhysicsFixture;

// Asking about a dead id is allowed: isValid and destroyCollider answer false. Reading or changing
// something through it throws PhysicsError, so a stale id cannot touch the collider that now sits
// in its slot.
TEST_F(WorldTest, StaleIdsAreRecognisedAndNeverReachANewcomer) {
  const BodyId b = body(BodyType::Static, {0, 0, 0});
  const ColliderId old = collider(b, SphereShape{1.0f}, 0, false, 1);
  EXPECT_TRUE(world->isValid(old));
  EXPECT_TRUE(world->destroyCollider(old));
  EXPECT_FALSE(world->isValid(old));
  EXPECT_FALSE(world->destroyCollider(old)) << "a second destroy is harmless";

  // The newcomer takes the freed slot, under a new generation.
  const ColliderId fresh = collider(b, SphereShape{1.0f}, 0, false, 2);
  EXPECT_EQ(fresh.index, old.index);
  EXPECT_NE(fresh.generation, old.generation);
  EXPECT_THROW(world->userValue(old), PhysicsError);
  EXPECT_THROW(world->setLayer(old, 3), PhysicsError);
  EXPECT_THROW(world->ignoreCollision(old, fresh), PhysicsError);
  EXPECT_EQ(world->userValue(fresh), 2u);
  EXPECT_EQ(world->layer(fresh), 0);

  EXPECT_TRUE(world->destroyBody(b));
  EXPECT_FALSE(world->isValid(fresh)) << "a body takes its colliders with it";
  EXPECT_FALSE(world->isValid(b));
  EXPECT_THROW(world->pose(b), PhysicsError);
  EXPECT_THROW(world->createCollider(b, {}), PhysicsError);
  EXPECT_FALSE(world->isValid(BodyId{}));
  EXPECT_FALSE(world->isValid(ColliderId{}));
}

TEST_F(WorldTest, ImpossibleDescriptionsAreRejectedAndChangeNothing) {
  const BodyId stat = body(BodyType::Static, {0, 0, 0});
  const BodyId dyn = body(BodyType::Dynamic, {0, 0, 0});
  const MeshShape tri{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2}};
  struct Case {
    const char* name;
    BodyId body;
    ColliderDesc desc;
  };
  auto with = [](Shape s, int layer = 0) {
    ColliderDesc d;
    d.shape = std::move(s);
    d.layer = layer;
    return d;
  };
  // Each row breaks one rule. The height field claims 3 x 3 samples, which needs nine heights, and
  // gets three; the mesh with a bad index has one vertex and asks for a second; layers run from 0
  // to 31.
  const Case cases[] = {
      {"negative radius", stat, with(SphereShape{-1.0f})},
      {"flat box", stat, with(BoxShape{{1, 0, 1}})},
      {"not a number", stat, with(CapsuleShape{std::nanf(""), 1.0f})},
      {"layer 32", stat, with(BoxShape{}, 32)},
      {"layer -1", stat, with(BoxShape{}, -1)},
      {"index past the vertices", stat, with(MeshShape{{{0, 0, 0}}, {0, 0, 1}})},
      {"half a triangle", stat, with(MeshShape{{{0, 0, 0}, {1, 0, 0}}, {0, 1}})},
      {"height field size", stat, with(HeightFieldShape{3, 3, 1, 1, {0, 0, 0}})},
      {"solid mesh on a dynamic body", dyn, with(tri)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = world->colliders(c.body).size();
    EXPECT_THROW(world->createCollider(c.body, c.desc), PhysicsError);
    EXPECT_EQ(world->colliders(c.body).size(), before);
  }
  // The triangle itself is acceptable: a static body takes it, and from then on cannot become
  // dynamic. The refused change must leave the type as it was.
  collider(stat, tri);
  EXPECT_THROW(world->setBodyType(stat, BodyType::Dynamic), PhysicsError);
  EXPECT_EQ(world->bodyType(stat), BodyType::Static);
  EXPECT_THROW(world->step(0.0f), PhysicsError);
  EXPECT_THROW(world->step(-kStep), PhysicsError);
  EXPECT_THROW(world->setDrag(dyn, -1.0f), PhysicsError);
  EXPECT_THROW(world->setMass(dyn, 0.0f), PhysicsError);
  EXPECT_THROW(world->setPose(dyn, {{0, 0, 0}, Quat(0, 0, 0, 0)}), PhysicsError);
  EXPECT_THROW(world->setLayerCollision(0, 32, false), PhysicsError);
}

TEST_F(WorldTest, CollidersMoveBetweenBodiesAndChangeShape) {
  ground();
  const BodyId holder = body(BodyType::Static, {0, 3, 0});
  const ColliderId part = collider(holder, BoxShape{Vec3(0.25f)});
  // A rigid body added above it: the collider joins the falling body, keeping its id.
  const BodyId rig = body(BodyType::Dynamic, {0, 3, 0});
  world->attachCollider(part, rig, {});
  EXPECT_EQ(world->body(part), rig);
  EXPECT_TRUE(world->colliders(holder).empty());
  run(90);
  EXPECT_NEAR(world->pose(rig).position.y, 0.25f, 0.03f);

  // The new sphere, 1 m in radius, starts with its centre near 0.25 and so reaches about 0.75 m
  // into the ground. The world has to push it out until the centre stands at 1.0.
  world->setShape(part, SphereShape{1.0f});
  EXPECT_TRUE(std::holds_alternative<SphereShape>(world->shape(part)));
  run(90);
  EXPECT_NEAR(world->pose(rig).position.y, 1.0f, 0.03f);
  const Bounds box = world->bounds(part);
  EXPECT_NEAR(box.max.y - box.min.y, 2.0f, 0.1f);
}

// Hashes what a caller can observe: poses, velocities and events.
class Hasher {
 public:
  // Works on the raw bytes, so T must be trivially copyable and 0.0 differs from -0.0. Each byte
  // is xored in before the multiply, which makes order count; the unsigned product wraps by
  // definition.
  template <class T>
  void add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 1099511628211ull;
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 1469598103934665603ull;
};

// A pile of crates and balls dropped onto a ramp, a trigger zone and a kinematic sweeper.
uint64_t simulate(PhysicsWorld& world, float nudge) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> spread(-4.0f, 4.0f);
  BodyDesc ground;
  const BodyId floor = world.createBody(ground);
  ColliderDesc slab;
  slab.shape = BoxShape{{20, 0.5f, 20}};
  slab.localPose = {{0, -0.5f, 0}, glm::angleAxis(0.1f, Vec3(0, 0, 1))};
  world.createCollider(floor, slab);
  ColliderDesc zone;
  zone.shape = BoxShape{{3, 1, 3}};
  zone.isTrigger = true;
  world.createCollider(floor, zone);

  BodyDesc sweeperDesc;
  sweeperDesc.type = BodyType::Kinematic;
  const BodyId sweeper = world.createBody(sweeperDesc);
  ColliderDesc blade;
  blade.shape = BoxShape{{0.2f, 1.0f, 5.0f}};
  world.createCollider(sweeper, blade);

  std::vector<BodyId> bodies;
  for (int i = 0; i < 40; ++i) {
    BodyDesc d;
    d.type = BodyType::Dynamic;
    // A braced list is evaluated left to right, so x is drawn before z whatever the compiler.
    // Heights rise from 2 m to 33.2 m in steps of 0.8, more than the 0.6 m a body measures, so
    // none overlap at the start.
    d.pose.position = {spread(rng), 2.0f + 0.8f * static_cast<float>(i), spread(rng)};
    // The nudge goes to body 0 alone, the lowest one, whose contacts can pass the change on to
    // others.
    if (i == 0) d.pose.position.x += nudge;
    d.mass = 1.0f + static_cast<float>(i % 3);
    const BodyId b = world.createBody(d);
    ColliderDesc c;
    if (i % 2) {
      c.shape = BoxShape{Vec3(0.3f)};
    } else {
      c.shape = SphereShape{0.3f};
    }
    c.restitution = 0.3f;
    world.createCollider(b, c);
    bodies.push_back(b);
  }

  Hasher h;
  for (int step = 0; step < 300; ++step) {
    const float x = -8.0f + 16.0f * static_cast<float>(step) / 300.0f;
    world.movePose(sweeper, {{x, 0.5f, 0}, Quat(1, 0, 0, 0)});
    world.step(kStep);
    // Hashed in the order reported, so the order of events has to repeat as well as their content.
    for (const ContactEvent& e : world.events()) {
      h.add(e.type);
      h.add(e.collider);
      h.add(e.other);
      h.add(e.point);
      h.add(e.relativeVelocity);
    }
  }
  for (BodyId b : bodies) {
    const Pose p = world.pose(b);
    h.add(p.position);
    h.add(p.rotation);
    h.add(world.velocity(b));
    h.add(world.angularVelocity(b));
  }
  return h.value();
}

TEST(WorldDeterminismTest, SameInputsGiveTheSameWorld) {
  // Two worlds alive side by side, fed the same inputs, must agree bit for bit; a third fed
  // a crate nudged by a millimetre must not, or the hash proves nothing.
  auto first = createBulletWorld();
  auto second = createBulletWorld();
  auto nudged = createBulletWorld();
  const uint64_t a = simulate(*first, 0.0f);
  const uint64_t b = simulate(*second, 0.0f);
  const uint64_t c = simulate(*nudged, 0.001f);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // A fourth world, made after the others have run, shows that nothing they did carries over.
  // Hashes are compared with each other, not with a stored number, as standard libraries may draw
  // differently from the same seed.
  auto again = createBulletWorld();
  EXPECT_EQ(simulate(*again, 0.0f), a);
}

}  // namespace
}  // namespace platform::physics::testing
