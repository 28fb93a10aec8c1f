/*
 * Checks how bodies answer gravity, drag, forces, torques, type changes and sleep, through the
 * public calls of a physics world. A test builds bodies, pushes or reconfigures them, advances the
 * world in fixed steps and compares pose and velocity with a figure worked out by hand. Several
 * tests read the velocity straight after a push with no step between, so impulses and velocity
 * changes have to act at once. Sixty steps count as one second, and the tolerances leave room for
 * step-by-step integration.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsFixture.h"

namespace platform::physics::testing {
namespace {

class RigidBodyTest : public PhysicsFixture {
 protected:
  // A free-floating dynamic box, gravity off unless asked.
  BodyId floating(const Vec3& at = Vec3(0.0f), float mass = 1.0f, bool gravity = false) {
    BodyDesc desc;
    desc.type = BodyType::Dynamic;
    desc.pose.position = at;
    desc.mass = mass;
    desc.useGravity = gravity;
    // Angular drag is zeroed so that spin stays where a torque leaves it; the spin cap test counts
    // on 10 rad/s still being there when it adds 30.
    desc.angularDrag = 0.0f;
    const BodyId b = world->createBody(desc);
    collider(b, BoxShape{Vec3(0.5f)});
    return b;
  }
};

TEST_F(RigidBodyTest, GravityPullsUnlessSwitchedOff) {
  const BodyId falling = floating({0, 100, 0}, 1.0f, true);
  const BodyId hovering = floating({5, 100, 0}, 1.0f, false);
  run(60);
  // One second of free fall, integrated step by step: 0.5 g t^2 give or take a step.
  EXPECT_NEAR(world->pose(falling).position.y, 100.0f - 0.5f * 9.81f, 0.1f);
  EXPECT_NEAR(world->velocity(falling).y, -9.81f, 0.01f);
  EXPECT_FLOAT_EQ(world->pose(hovering).position.y, 100.0f);

  world->setUseGravity(falling, false);
  const Vec3 v = world->velocity(falling);
  run(30);
  EXPECT_NEAR(world->velocity(falling).y, v.y, 1e-4f) << "no more pull, no drag: coasts";
  world->setGravity({0, 0, 5});
  world->setUseGravity(hovering, true);
  run(60);
  EXPECT_NEAR(world->velocity(hovering).z, 5.0f, 0.01f);
  EXPECT_NEAR(world->velocity(falling).z, 0.0f, 1e-4f);
}

TEST_F(RigidBodyTest, DragSetsTheFallSpeed) {
  // The parachutist: drag 1 normally, 0.3 while boosting. Velocity divides by (1 + dt drag)
  // each step, so the fall settles where that loss matches one step of gravity.
  const float g = 9.81f;
  struct Case {
    float drag;
    float terminal;
  };
  // With a loss of v / (1 + dt k) followed by a gain of g dt, the steady speed is g (1 + dt k) /
  // k: about 9.97 m/s for drag 1 and 32.9 m/s for drag 0.3.
  for (const Case c : {Case{1.0f, g * (1.0f + kStep * 1.0f) / 1.0f},
                       Case{0.3f, g * (1.0f + kStep * 0.3f) / 0.3f}}) {
    SCOPED_TRACE(c.drag);
    const BodyId b = floating({0, 1000, 0}, 80.0f, true);
    world->setDrag(b, c.drag);
    run(60 * 30);
    EXPECT_NEAR(-world->velocity(b).y, c.terminal, 0.05f * c.terminal);
    world->destroyBody(b);
  }
  const BodyId slow = floating({0, 1000, 0}, 1.0f, true);
  const BodyId fast = floating({10, 1000, 0}, 1.0f, true);
  world->setDrag(slow, 1.0f);
  world->setDrag(fast, 0.3f);
  run(120);
  // After two seconds the falls come to about 11 m and 16 m, so a 3 m lead is well clear of
  // integration error.
  EXPECT_LT(world->pose(fast).position.y, world->pose(slow).position.y - 3.0f);
}

TEST_F(RigidBodyTest, ForceModesChangeVelocityAsDefined) {
  struct Case {
    ForceMode mode;
    Vec3 expected;  // for a 2 kg body pushed with (6, 0, 0), after one step
  };
  // Force and Acceleration are spread over the step, Impulse and VelocityChange are not; Force and
  // Impulse divide by the mass, the other two ignore it. At 1/60 s that gives 0.05, 0.1, 3 and 6
  // m/s.
  const Case cases[] = {
      {ForceMode::Force, Vec3(6.0f / 2.0f * kStep, 0, 0)},
      {ForceMode::Acceleration, Vec3(6.0f * kStep, 0, 0)},
      {ForceMode::Impulse, Vec3(3.0f, 0, 0)},
      {ForceMode::VelocityChange, Vec3(6.0f, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    const BodyId b = floating({0, 0, 0}, 2.0f);
    world->addForce(b, {6, 0, 0}, c.mode);
    world->step(kStep);
    EXPECT_NEAR(world->velocity(b).x, c.expected.x, 1e-4f);
    world->step(kStep);
    EXPECT_NEAR(world->velocity(b).x, c.expected.x, 1e-4f) << "a force lasts one step";
    world->destroyBody(b);
  }
}

TEST_F(RigidBodyTest, MassScalesTheResponseToAnImpulse) {
  const BodyId light = floating({0, 0, 0}, 1.0f);
  const BodyId heavy = floating({5, 0, 0}, 1.0f);
  // The mass changes after the collider exists, and the new value must reach the simulated body: 4
  // N s on 4 kg gives 1 m/s, against 4 m/s on 1 kg.
  world->setMass(heavy, 4.0f);
  world->addForce(light, {0, 0, 4}, ForceMode::Impulse);
  world->addForce(heavy, {0, 0, 4}, ForceMode::Impulse);
  EXPECT_NEAR(world->velocity(light).z, 4.0f, 1e-4f);
  EXPECT_NEAR(world->velocity(heavy).z, 1.0f, 1e-4f);
}

TEST_F(RigidBodyTest, PushAtAPointSpinsAndFreezingRotationStopsThat) {
  // A bullet pushing a crate at its edge.
  const BodyId centre = floating({0, 0, 0});
  const BodyId edge = floating({5, 0, 0});
  const BodyId frozen = floating({10, 0, 0});
  world->setFreezeRotation(frozen, true);
  world->addForceAtPosition(centre, {0, 0, 2}, {0, 0, 0}, ForceMode::Impulse);
  // The point is in world space, 0.5 m from this body's centre. The angular impulse is (0.5, 0, 0)
  // x (0, 0, 2) = (0, -1, 0), which a solid 1 kg cube turns into some -6 rad/s.
  world->addForceAtPosition(edge, {0, 0, 2}, {5.5f, 0, 0}, ForceMode::Impulse);
  world->addForceAtPosition(frozen, {0, 0, 2}, {10.5f, 0, 0}, ForceMode::Impulse);
  EXPECT_NEAR(glm::length(world->angularVelocity(centre)), 0.0f, 1e-5f);
  // Arm +X, push +Z: spins about -Y.
  EXPECT_LT(world->angularVelocity(edge).y, -0.5f);
  EXPECT_NEAR(glm::length(world->angularVelocity(frozen)), 0.0f, 1e-5f);
  for (BodyId b : {centre, edge, frozen}) EXPECT_NEAR(world->velocity(b).z, 2.0f, 1e-4f);
  run(30);
  EXPECT_NEAR(glm::length(world->angularVelocity(frozen)), 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(glm::angle(world->pose(frozen).rotation), 0.0f);
}

TEST_F(RigidBodyTest, RelativeTorqueTurnsAboutTheBodysOwnAxes) {
  // Turned a quarter about Y, the body's own X axis is the world's -Z.
  const BodyId b = floating();
  world->setPose(b, {Vec3(0.0f), glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0))});
  // VelocityChange leaves inertia out, so a torque of 1 reads back as 1 rad/s, about whichever
  // world axis the body's X has turned to.
  world->addRelativeTorque(b, {1, 0, 0}, ForceMode::VelocityChange);
  const Vec3 w = world->angularVelocity(b);
  EXPECT_NEAR(w.x, 0.0f, 1e-4f);
  EXPECT_NEAR(w.z, -1.0f, 1e-4f);
}

TEST_F(RigidBodyTest, SpinIsCappedAtMaxAngularVelocity) {
  // A thrown knife spun hard is capped at 10 rad/s.
  const BodyId b = floating();
  world->setMaxAngularVelocity(b, 10.0f);
  world->addTorque(b, {0, 500, 0}, ForceMode::VelocityChange);
  run(3);
  EXPECT_NEAR(glm::length(world->angularVelocity(b)), 10.0f, 1e-3f);
  // Adding 30 must now give 40, which shows that the cap cut the spin itself to 10. Had the full
  // 500 been kept and merely hidden, the higher cap would let it show as 50.
  world->setMaxAngularVelocity(b, 50.0f);
  world->addTorque(b, {0, 30, 0}, ForceMode::VelocityChange);
  run(1);
  EXPECT_NEAR(glm::length(world->angularVelocity(b)), 40.0f, 1e-3f);
}

TEST_F(RigidBodyTest, KinematicBodiesPushDynamicOnesAndIgnoreForces) {
  // After a short wait, and after one long enough for the ball to fall asleep and the
  // standing pusher to rest.
  for (const int settle : {30, 300}) {
    SCOPED_TRACE(settle);
    world = createBulletWorld();
    ground();
    const ColliderId ball = dynamicSphere({0, 0.5f, 0}, 0.5f);
    const BodyId pusher = body(BodyType::Kinematic, {-3, 0.5f, 0});
    collider(pusher, BoxShape{Vec3(0.5f)});
    run(settle);
    EXPECT_EQ(world->isSleeping(world->body(ball)), settle == 300);

    world->addForce(pusher, {0, 1000, 0}, ForceMode::Impulse);
    world->setVelocity(pusher, {0, 50, 0});
    // The pusher travels from x = -3 to 1 in one second, which is the 4 m/s read back below. Its
    // front face ends at 1.5, so the ball's centre must lie beyond that. In the longer pass the
    // push has to wake the ball first.
    for (int i = 1; i <= 60; ++i) {
      world->movePose(pusher,
                      {{-3.0f + 4.0f * static_cast<float>(i) / 60.0f, 0.5f, 0}, Quat(1, 0, 0, 0)});
      world->step(kStep);
    }
    EXPECT_NEAR(world->pose(pusher).position.y, 0.5f, 1e-6f) << "kinematic: no gravity, no forces";
    EXPECT_NEAR(world->velocity(pusher).x, 4.0f, 1e-3f) << "reports the speed it was moved at";
    EXPECT_GT(world->pose(world->body(ball)).position.x, 1.5f) << "the ball was shoved ahead";
    run(30);
    EXPECT_NEAR(world->velocity(pusher).x, 0.0f, 1e-6f) << "standing still again";
  }
}

TEST_F(RigidBodyTest, ABodyGivenAtRunTimeStartsFalling) {
  // The commando in the helicopter gets a rigid body when he jumps.
  const BodyId commando = body(BodyType::Static, {0, 50, 0});
  collider(commando, CapsuleShape{0.4f, 1.8f});
  run(10);
  EXPECT_FLOAT_EQ(world->pose(commando).position.y, 50.0f);
  // The body keeps its id and collider across the switch. With drag 1 the next second covers about
  // 3.7 m, which puts it below the 46.5 checked.
  world->setBodyType(commando, BodyType::Dynamic);
  world->setDrag(commando, 1.0f);
  run(60);
  EXPECT_LT(world->pose(commando).position.y, 46.5f);
  world->setBodyType(commando, BodyType::Kinematic);
  const float y = world->pose(commando).position.y;
  run(10);
  EXPECT_FLOAT_EQ(world->pose(commando).position.y, y);
}

TEST_F(RigidBodyTest, RestingBodiesFallAsleepAndWakeWhenPushed) {
  ground();
  const BodyId b = world->body(dynamicSphere({0, 0.5f, 0}, 0.5f));
  run(300);
  EXPECT_TRUE(world->isSleeping(b));
  EXPECT_TRUE(world->movedBodies().empty());
  world->addForce(b, {0, 0, 3}, ForceMode::VelocityChange);
  // The push itself must wake the ball; no step has run yet.
  EXPECT_FALSE(world->isSleeping(b));
  run(1);
  ASSERT_EQ(world->movedBodies().size(), 1u);
  EXPECT_EQ(world->movedBodies()[0], b);
}

TEST_F(RigidBodyTest, SleepersFallWhenTheirSupportGoesAway) {
  const ColliderId floor = ground();
  const BodyId b = world->body(dynamicSphere({0, 0.5f, 0}, 0.5f));
  run(300);
  ASSERT_TRUE(world->isSleeping(b));
  // Nothing touches the ball directly, so disabling the floor has to wake what rested on it. The
  // centre lay at 0.5, and half a second of falling covers about 1.2 m.
  world->setEnabled(floor, false);
  run(30);
  EXPECT_LT(world->pose(b).position.y, 0.0f);
}

TEST_F(RigidBodyTest, PoseIsTheBodysOwnNotItsCentreOfMass) {
  // A body whose only collider sits 1 m above its origin (a character's feet at its origin).
  BodyDesc desc;
  desc.type = BodyType::Dynamic;
  desc.useGravity = false;
  desc.pose = {{3, 4, 5}, glm::angleAxis(glm::radians(30.0f), Vec3(0, 0, 1))};
  const BodyId b = world->createBody(desc);
  const ColliderId c = collider(b, BoxShape{{0.3f, 0.5f, 0.3f}}, 0, false, 0, {0, 1, 0});
  const Pose p = world->pose(b);
  EXPECT_NEAR(glm::length(p.position - desc.pose.position), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::angle(p.rotation * glm::inverse(desc.pose.rotation)), 0.0f, 1e-3f);
  // Turning (0, 1, 0) by 30 degrees about Z gives (-0.5, 0.87, 0), so the centre lies at about
  // (2.5, 4.87, 5) while the pose stays at (3, 4, 5).
  const Vec3 expectedCentre = desc.pose.position + desc.pose.rotation * Vec3(0, 1, 0);
  EXPECT_NEAR(glm::length(world->centerOfMass(b) - expectedCentre), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(world->worldPose(c).position - expectedCentre), 0.0f, 1e-4f);

  world->setVelocity(b, {1, 0, 0});
  run(60);
  EXPECT_NEAR(world->pose(b).position.x, 4.0f, 1e-3f);
  EXPECT_NEAR(world->pose(b).position.y, 4.0f, 1e-3f);
}

TEST_F(RigidBodyTest, BodiesWithoutCollidersStillFall) {
  BodyDesc desc;
  desc.type = BodyType::Dynamic;
  const BodyId b = world->createBody(desc);
  run(60);
  EXPECT_NEAR(world->velocity(b).y, -9.81f, 0.01f);
}

}  // namespace
}  // namespace platform::physics::testing
