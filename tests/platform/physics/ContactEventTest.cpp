#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"

namespace platform::physics::testing {
namespace {

class ContactEventTest : public PhysicsFixture {
 protected:
  // Steps and keeps every event, each tagged with the step it came out of.
  struct Seen {
    int step;
    ContactEvent event;
  };
  std::vector<Seen> seen;
  int steps = 0;

  void record(int count) {
    for (int i = 0; i < count; ++i) {
      world->step(kStep);
      ++steps;
      for (const ContactEvent& e : world->events()) seen.push_back({steps, e});
    }
  }

  std::vector<Seen> of(ContactEventType type) const {
    std::vector<Seen> out;
    for (const Seen& s : seen) {
      if (s.event.type == type) out.push_back(s);
    }
    return out;
  }

  // Walks a kinematic body along X from `from` to `to` at `speed` m/s, one move per step.
  void walk(BodyId mover, float from, float to, float speed) {
    const float dir = to > from ? 1.0f : -1.0f;
    for (float x = from; dir * (to - x) > 0.0f;) {
      x += dir * std::min(speed * kStep, dir * (to - x));
      Pose p = world->pose(mover);
      p.position.x = x;
      world->movePose(mover, p);
      record(1);
    }
  }
};

TEST_F(ContactEventTest, WalkingThroughATriggerEntersAndLeavesOnceEach) {
  const ColliderId detector = staticBox({0, 1, 0}, Vec3(2.0f, 1.0f, 2.0f), 0, true, 500);
  const BodyId player = body(BodyType::Kinematic, {-6, 1, 0}, 9);
  const ColliderId capsule = collider(player, CapsuleShape{0.4f, 1.8f}, 0, false, 900);

  walk(player, -6.0f, 6.0f, 3.0f);

  const auto enters = of(ContactEventType::TriggerEnter);
  const auto exits = of(ContactEventType::TriggerExit);
  ASSERT_EQ(enters.size(), 1u);
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(seen.size(), 2u) << "nothing but the enter and the exit";
  const ContactEvent& e = enters[0].event;
  EXPECT_EQ(e.collider, detector);
  EXPECT_EQ(e.other, capsule);
  EXPECT_EQ(e.userValue, 500u);
  EXPECT_EQ(e.otherUserValue, 900u);
  EXPECT_EQ(e.otherBody, player);
  EXPECT_EQ(exits[0].event.collider, detector);
  EXPECT_EQ(exits[0].event.other, capsule);
  // The capsule (radius 0.4) reaches the volume (x >= -2) at x = -2.4, i.e. after 3.6 m.
  EXPECT_NEAR(enters[0].step, 3.6f / (3.0f * kStep), 2.0f);
  EXPECT_NEAR(exits[0].step, 8.4f / (3.0f * kStep), 2.0f);
}

TEST_F(ContactEventTest, TriggerOnAMovingBodySeesStaticScenery) {
  // A soldier's detector volume rides on its kinematic body.
  const ColliderId crate = staticBox({0, 1, 0}, Vec3(0.5f), 0, false, 1);
  const BodyId soldier = body(BodyType::Kinematic, {-5, 1, 0});
  const ColliderId volume = collider(soldier, SphereShape{1.0f}, 0, true, 2);
  walk(soldier, -5.0f, 0.0f, 5.0f);
  const auto enters = of(ContactEventType::TriggerEnter);
  ASSERT_EQ(enters.size(), 1u);
  EXPECT_EQ(enters[0].event.collider, volume);
  EXPECT_EQ(enters[0].event.other, crate);
}

TEST_F(ContactEventTest, LandingReportsOneCollisionWithImpactSpeed) {
  const ColliderId floor = ground();
  const ColliderId ball = dynamicSphere({0, 5.5f, 0}, 0.5f, 0, 33);
  record(240);  // falls 5 m, then rests for a few seconds

  const auto enters = of(ContactEventType::CollisionEnter);
  ASSERT_EQ(enters.size(), 1u) << "resting on the ground must not flicker";
  EXPECT_TRUE(of(ContactEventType::CollisionExit).empty());
  const ContactEvent& e = enters[0].event;
  // The lower id comes first: the floor, with the normal pointing from the ball to it.
  EXPECT_EQ(e.collider, floor);
  EXPECT_EQ(e.other, ball);
  EXPECT_EQ(e.otherUserValue, 33u);
  // Found within a step of touching: at 10 m/s it may be up to 17 cm deep by then.
  EXPECT_NEAR(e.point.y, 0.0f, 0.1f);
  EXPECT_NEAR(e.normal.y, -1.0f, 0.01f);
  // v = sqrt(2 g h) for a 5 m drop; the floor's velocity relative to the ball points up.
  EXPECT_NEAR(e.relativeVelocity.y, std::sqrt(2.0f * 9.81f * 5.0f), 0.4f);
  EXPECT_NEAR(enters[0].step, std::sqrt(2.0f * 5.0f / 9.81f) / kStep, 2.0f);
}

TEST_F(ContactEventTest, LandingWorksOnEveryKindOfGround) {
  HeightFieldShape terrain{5, 5, 5.0f, 5.0f, std::vector<float>(25, 0.0f)};
  const MeshShape quad{{{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
                       {0, 2, 1, 0, 3, 2}};
  struct Case {
    const char* name;
    Shape shape;
    Vec3 at;
  };
  const Case cases[] = {
      {"box", BoxShape{{10, 0.5f, 10}}, {0, -0.5f, 0}},
      {"mesh", quad, {0, 0, 0}},
      {"height field", terrain, {-10, 0, -10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    const BodyId ground = body(BodyType::Static, c.at);
    const ColliderId surface = collider(ground, c.shape, 0, false, 5);
    const ColliderId ball = dynamicSphere({0, 2, 0}, 0.25f);
    record(120);
    const auto enters = of(ContactEventType::CollisionEnter);
    ASSERT_EQ(enters.size(), 1u);
    EXPECT_EQ(enters[0].event.collider, surface);
    EXPECT_EQ(enters[0].event.other, ball);
    EXPECT_NEAR(world->pose(world->body(ball)).position.y, 0.25f, 0.03f);
    world->destroyBody(world->body(ball));
    world->destroyBody(ground);
  }
}

TEST_F(ContactEventTest, ABodyAsleepInAVolumeStaysInIt) {
  ground();
  staticBox({0, 1, 0}, Vec3(2.0f), 0, true);
  const BodyId ball = world->body(dynamicSphere({0, 0.5f, 0}, 0.5f));
  record(300);
  ASSERT_TRUE(world->isSleeping(ball));
  EXPECT_EQ(of(ContactEventType::TriggerEnter).size(), 1u);
  EXPECT_TRUE(of(ContactEventType::TriggerExit).empty());
  world->addForce(ball, {10, 0, 0}, ForceMode::VelocityChange);
  record(60);
  EXPECT_EQ(of(ContactEventType::TriggerExit).size(), 1u) << "rolled out once woken";
}

TEST_F(ContactEventTest, BouncingOffEndsTheContact) {
  ground();
  const ColliderId ball = dynamicSphere({0, 0.5f, 0}, 0.5f);
  record(10);
  ASSERT_EQ(of(ContactEventType::CollisionEnter).size(), 1u);
  world->setVelocity(world->body(ball), {0, 8, 0});
  record(20);
  ASSERT_EQ(of(ContactEventType::CollisionExit).size(), 1u);
  record(120);
  EXPECT_EQ(of(ContactEventType::CollisionEnter).size(), 2u) << "it lands again";
}

TEST_F(ContactEventTest, DisablingOrDestroyingEndsContactsOnce) {
  const ColliderId volume = staticBox({0, 0, 0}, Vec3(3.0f), 0, true);
  const BodyId visitor = body(BodyType::Kinematic, {0, 0, 0});
  const ColliderId box = collider(visitor, BoxShape{Vec3(0.5f)});
  record(2);
  ASSERT_EQ(of(ContactEventType::TriggerEnter).size(), 1u);

  // Leaving the world by being switched off: the exit opens the next step's events.
  world->setEnabled(box, false);
  record(1);
  auto exits = of(ContactEventType::TriggerExit);
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0].step, 3);
  EXPECT_EQ(exits[0].event.other, box);
  record(3);
  EXPECT_EQ(of(ContactEventType::TriggerExit).size(), 1u);

  world->setEnabled(box, true);
  record(1);
  EXPECT_EQ(of(ContactEventType::TriggerEnter).size(), 2u) << "back inside, entered again";

  world->setBodyEnabled(visitor, false);
  record(1);
  EXPECT_EQ(of(ContactEventType::TriggerExit).size(), 2u);
  world->setBodyEnabled(visitor, true);
  record(1);
  EXPECT_EQ(of(ContactEventType::TriggerEnter).size(), 3u);

  // Destroying the trigger itself: the exit names it although its id is stale now.
  const uint64_t before = seen.size();
  world->destroyCollider(volume);
  record(2);
  ASSERT_EQ(seen.size(), before + 1);
  EXPECT_EQ(seen.back().event.type, ContactEventType::TriggerExit);
  EXPECT_EQ(seen.back().event.collider, volume);
  EXPECT_FALSE(world->isValid(seen.back().event.collider));
}

TEST_F(ContactEventTest, EnablingATriggerAroundSomethingEntersIt) {
  // A climb trigger switched on while the player already stands in it.
  const ColliderId climb = staticBox({0, 0, 0}, Vec3(2.0f), 0, true);
  world->setEnabled(climb, false);
  const BodyId player = body(BodyType::Kinematic, {0, 0, 0});
  collider(player, CapsuleShape{0.4f, 1.8f});
  record(3);
  EXPECT_TRUE(seen.empty());
  world->setEnabled(climb, true);
  record(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].event.type, ContactEventType::TriggerEnter);
  EXPECT_EQ(seen[0].event.collider, climb);
}

TEST_F(ContactEventTest, PairsWithoutAMovingBodyReportNothing) {
  // Static against static, and kinematic against static scenery (no trigger) are silent;
  // kinematic bodies are moved by code and never bump into anything.
  staticBox({0, 0, 0}, Vec3(1.0f), 0, true);
  staticBox({0.5f, 0, 0}, Vec3(1.0f));
  const BodyId mover = body(BodyType::Kinematic, {0, 0, 5});
  collider(mover, BoxShape{Vec3(1.0f)});
  staticBox({0, 0, 5.5f}, Vec3(1.0f));
  record(5);
  EXPECT_TRUE(seen.empty());
  // The kinematic box against the trigger is heard, though.
  world->movePose(mover, {{0, 0, 0}, Quat(1, 0, 0, 0)});
  record(1);
  EXPECT_EQ(of(ContactEventType::TriggerEnter).size(), 1u);
}

TEST_F(ContactEventTest, ExitsComeBeforeEntersAndEventsAreInIdOrder) {
  // Two volumes side by side; the visitor jumps from the first into the second in one step
  // and into both of a pair of overlapping volumes in another.
  const ColliderId first = staticBox({0, 0, 0}, Vec3(1.0f), 0, true);
  const ColliderId second = staticBox({10, 0, 0}, Vec3(1.0f), 0, true);
  const ColliderId third = staticBox({20, 0, 0}, Vec3(1.0f), 0, true);
  const ColliderId fourth = staticBox({20.5f, 0, 0}, Vec3(1.0f), 0, true);
  const BodyId visitor = body(BodyType::Kinematic, {0, 0, 0});
  collider(visitor, SphereShape{0.2f});
  record(1);
  world->setPose(visitor, {{10, 0, 0}, Quat(1, 0, 0, 0)});
  record(1);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].event.type, ContactEventType::TriggerExit);
  EXPECT_EQ(seen[1].event.collider, first);
  EXPECT_EQ(seen[2].event.type, ContactEventType::TriggerEnter);
  EXPECT_EQ(seen[2].event.collider, second);

  world->setPose(visitor, {{20.2f, 0, 0}, Quat(1, 0, 0, 0)});
  record(1);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[3].event.type, ContactEventType::TriggerExit);
  EXPECT_EQ(seen[4].event.collider, third);
  EXPECT_EQ(seen[5].event.collider, fourth);
}

TEST_F(ContactEventTest, IgnoredPairsPassThroughEachOtherSilently) {
  // A thrown grenade must not hit its thrower's capsule.
  const BodyId thrower = body(BodyType::Kinematic, {0, 1, 0});
  const ColliderId capsule = collider(thrower, BoxShape{{0.4f, 0.9f, 0.4f}});
  const ColliderId grenade = dynamicSphere({0, 3, 0}, 0.1f);
  const ColliderId floor = ground();
  world->ignoreCollision(grenade, capsule);
  EXPECT_TRUE(world->isIgnoringCollision(capsule, grenade));
  record(120);
  const auto enters = of(ContactEventType::CollisionEnter);
  ASSERT_EQ(enters.size(), 1u);
  EXPECT_EQ(enters[0].event.collider, grenade);
  EXPECT_EQ(enters[0].event.other, floor);
  EXPECT_NEAR(world->pose(world->body(grenade)).position.y, 0.1f, 0.02f)
      << "fell through the capsule onto the floor";

  // Without the ignore pair it lands on the thrower's head.
  world->ignoreCollision(grenade, capsule, false);
  world->setPose(world->body(grenade), {{0, 3, 0}, Quat(1, 0, 0, 0)});
  record(120);
  EXPECT_GT(world->pose(world->body(grenade)).position.y, 1.5f);
}

TEST_F(ContactEventTest, LayerMatrixDecidesWhoTouches) {
  const ColliderId floor = ground(8);
  const ColliderId ball = dynamicSphere({0, 2, 0}, 0.5f, 9);
  world->setLayerCollision(9, 8, false);
  EXPECT_FALSE(world->layersCollide(8, 9));
  EXPECT_TRUE(world->layersCollide(8, 8));
  record(60);
  EXPECT_TRUE(seen.empty());
  EXPECT_LT(world->pose(world->body(ball)).position.y, -1.0f) << "fell through the floor";

  world->setLayerCollision(8, 9, true);
  world->setPose(world->body(ball), {{0, 2, 0}, Quat(1, 0, 0, 0)});
  world->setVelocity(world->body(ball), Vec3(0.0f));
  record(60);
  ASSERT_EQ(of(ContactEventType::CollisionEnter).size(), 1u);
  EXPECT_EQ(seen[0].event.collider, floor);

  // Moving the ball to a layer the floor ignores drops it again, with an exit.
  world->setLayer(ball, 10);
  world->setLayerCollision(10, 8, false);
  record(30);
  EXPECT_EQ(of(ContactEventType::CollisionExit).size(), 1u);
  EXPECT_LT(world->pose(world->body(ball)).position.y, 0.0f);
}

TEST_F(ContactEventTest, TriggerOnADynamicBodyFollowsIt) {
  const ColliderId zone = staticBox({0, -10, 0}, Vec3(3.0f, 1.0f, 3.0f), 0, true);
  const BodyId crate = body(BodyType::Dynamic, {0, 0, 0});
  const ColliderId box = collider(crate, BoxShape{Vec3(0.5f)});
  const ColliderId sensor = collider(crate, SphereShape{1.5f}, 0, true);
  record(90);
  const auto enters = of(ContactEventType::TriggerEnter);
  ASSERT_EQ(enters.size(), 2u);
  // The sensor riding on the falling crate reaches the zone first. Between two triggers the
  // lower id leads.
  EXPECT_EQ(enters[0].event.collider, zone);
  EXPECT_EQ(enters[0].event.other, sensor);
  EXPECT_EQ(enters[1].event.collider, zone);
  EXPECT_EQ(enters[1].event.other, box);
  EXPECT_LT(enters[0].step, enters[1].step);
}

TEST_F(ContactEventTest, FilterGroupsDecideWhoSetsOffAVolume) {
  // Soldiers' detectors meet only the player's group: not each other, not the hit boxes
  // standing inside them. Rays through the crowd pass them by unless they ask for triggers.
  constexpr uint32_t kPlayers = 2;
  ColliderDesc detectorDesc;
  detectorDesc.shape = SphereShape{3.0f};
  detectorDesc.isTrigger = true;
  detectorDesc.filterMask = kPlayers;
  const BodyId soldier = body(BodyType::Kinematic, {0, 1, 0});
  const ColliderId detector = world->createCollider(soldier, detectorDesc);
  const ColliderId other = world->createCollider(body(BodyType::Kinematic, {1, 1, 0}), detectorDesc);
  const ColliderId hitBox = collider(body(BodyType::Kinematic, {1, 1, 0}), CapsuleShape{0.3f, 1.8f});
  const ColliderId wall = staticBox({0, 1, 10}, Vec3(5.0f, 2.0f, 0.5f));
  EXPECT_EQ(world->filterMask(detector), kPlayers);
  EXPECT_EQ(world->filterGroup(detector), 1u);

  const BodyId player = body(BodyType::Kinematic, {-8, 1, 0});
  ColliderDesc playerDesc;
  playerDesc.shape = CapsuleShape{0.4f, 1.8f};
  playerDesc.filterGroup = 1 | kPlayers;
  const ColliderId capsule = world->createCollider(player, playerDesc);
  record(5);
  EXPECT_TRUE(seen.empty()) << "neither the other detector nor the hit box sets it off";

  walk(player, -8.0f, 0.0f, 3.0f);
  const auto enters = of(ContactEventType::TriggerEnter);
  ASSERT_EQ(enters.size(), 2u);
  EXPECT_EQ(enters[0].event.collider, detector);
  EXPECT_EQ(enters[0].event.other, capsule);
  EXPECT_EQ(enters[1].event.collider, other);
  // The capsule (radius 0.4) reaches the first sphere (x >= -3) at x = -3.4, after 4.6 m.
  EXPECT_NEAR(enters[0].step, 5 + 4.6f / (3.0f * kStep), 2.0f);
  record(10);
  EXPECT_EQ(seen.size(), 2u) << "standing inside is no new event";

  EXPECT_EQ(world->raycast({-1.5f, 1, -5}, {0, 0, 1}, 100)->collider, wall);
  EXPECT_EQ(world->raycast({-1.5f, 1, -5}, {0, 0, 1}, 100, kAllLayers, true)->collider, detector);
  const auto inside = world->overlapSphere({0, 1, 0}, 0.1f, kAllLayers, true);
  EXPECT_NE(std::find(inside.begin(), inside.end(), detector), inside.end());

  // Leaving the group is leaving the volumes; a detector meeting everybody meets the hit box.
  seen.clear();
  world->setFilter(capsule, 1, kAllGroups);
  record(1);
  EXPECT_EQ(of(ContactEventType::TriggerExit).size(), 2u);
  world->setFilter(detector, 1, kAllGroups);
  record(1);
  const auto now = of(ContactEventType::TriggerEnter);
  ASSERT_EQ(now.size(), 2u) << "the hit box and the player; the other detector still meets players alone";
  EXPECT_EQ(now[0].event.other, hitBox);
  EXPECT_EQ(now[1].event.other, capsule);
  EXPECT_EQ(world->raycast({-1.5f, 1, -5}, {0, 0, 1}, 100)->collider, wall);

  // A dynamic body of the group sets a volume off as well.
  world->setFilter(detector, 1, kPlayers);
  seen.clear();
  ColliderDesc crateDesc;
  crateDesc.shape = BoxShape{Vec3(0.3f)};
  crateDesc.filterGroup = kPlayers;
  const ColliderId crate = world->createCollider(body(BodyType::Dynamic, {0, 6, 0}), crateDesc);
  record(40);
  bool crateEntered = false;
  for (const Seen& e : of(ContactEventType::TriggerEnter))
    crateEntered |= e.event.collider == detector && e.event.other == crate;
  EXPECT_TRUE(crateEntered);
}

}  // namespace
}  // namespace platform::physics::testing
