/*
 * The builders stack on each other: staticBox, ground and dynamicSphere create a body, hang one
 * collider on it through collider(), and return the collider's id, so a test reaches the body with
 * world->body(id). GoogleTest constructs a new fixture for each TEST_F, so bodies and layer
 * settings from one test cannot leak into the next. Simulated time advances only when a test steps
 * the world.
 */
#pragma once
// A fresh Bullet world per test, with one-line builders for the bodies the tests need.
#include <gtest/gtest.h>

#include <memory>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/BulletBackend.h"

namespace platform::physics::testing {

inline constexpr float kStep = 1.0f / 60.0f;

class PhysicsFixture : public ::testing::Test {
 protected:
  std::unique_ptr<PhysicsWorld> world = createBulletWorld();

  BodyId body(BodyType type, const Vec3& position, uint64_t user = 0) {
    BodyDesc desc;
    desc.type = type;
    desc.pose.position = position;
    desc.userValue = user;
    return world->createBody(desc);
  }

  ColliderId collider(BodyId b, const Shape& shape, int layer = 0, bool trigger = false,
                      uint64_t user = 0, const Vec3& offset = Vec3(0.0f)) {
    ColliderDesc desc;
    desc.shape = shape;
    desc.layer = layer;
    desc.isTrigger = trigger;
    desc.userValue = user;
    desc.localPose.position = offset;
    return world->createCollider(b, desc);
  }

  ColliderId staticBox(const Vec3& center, const Vec3& half, int layer = 0, bool trigger = false,
                       uint64_t user = 0) {
    return collider(body(BodyType::Static, center), BoxShape{half}, layer, trigger, user);
  }

  // A 100 x 100 m slab whose top face is y = 0.
  ColliderId ground(int layer = 0) {
    // Half the 1 m thickness is 0.5, so a centre at y = -0.5 puts the top at 0.
    return staticBox(Vec3(0.0f, -0.5f, 0.0f), Vec3(50.0f, 0.5f, 50.0f), layer);
  }

  // The user value tags both body and collider here, while staticBox leaves its body's value at 0.
  ColliderId dynamicSphere(const Vec3& center, float radius, int layer = 0, uint64_t user = 0) {
    return collider(body(BodyType::Dynamic, center, user), SphereShape{radius}, layer, false, user);
  }

  void run(int steps, float dt = kStep) {
    for (int i = 0; i < steps; ++i) world->step(dt);
  }
};

}  // namespace platform::physics::testing
