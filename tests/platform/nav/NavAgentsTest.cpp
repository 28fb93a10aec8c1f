#include <gtest/gtest.h>

#include <functional>

#include "NavFixture.h"

namespace platform::nav::testing {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class NavAgentsTest : public NavFixture {
 protected:
  // Runs while the fixture is being constructed, so NavFixture must have built the mesh in its own
  // constructor; SetUp() would be too late.
  std::unique_ptr<NavAgents> crowd = mesh->createAgents();

  // Steps until `done` holds or `seconds` run out; returns the seconds it took (or -1).
  float runUntil(float seconds, const std::function<bool()>& done,
                 const std::function<void()>& each = {}) {
    // At least one step is taken before `done` is asked, so success is always above 0 and callers
    // can test for that. `each` runs before `done`, so it sees the final step too.
    for (int i = 1; i <= static_cast<int>(seconds / kStep); ++i) {
      crowd->step(kStep);
      if (each) each();
      if (done()) return static_cast<float>(i) * kStep;
    }
    return -1.0f;
  }

  void run(float seconds) {
    // The condition never holds, so the full time is stepped; run(kStep) is exactly one step.
    runUntil(seconds, [] { return false; });
  }

  static float speed(const Vec3& v) { return glm::length(v); }
};

TEST_F(NavAgentsTest, AgentWalksAroundTheWallAndArrives) {
  const AgentId soldier = crowd->add({0, 0, -10}, {});
  EXPECT_NEAR(crowd->position(soldier).y, 0.0f, 0.2f) << "placed on the floor";
  ASSERT_TRUE(crowd->setDestination(soldier, {0, 0, 10}));
  // The destination is accepted at once, but the path is only searched for in step(), so until
  // then there is none.
  EXPECT_TRUE(crowd->pathPending(soldier));
  EXPECT_FALSE(crowd->hasPath(soldier));

  crowd->step(kStep);
  run(0.1f);
  EXPECT_FALSE(crowd->pathPending(soldier));
  EXPECT_TRUE(crowd->hasPath(soldier));
  EXPECT_EQ(crowd->pathStatus(soldier), NavPathStatus::Complete);
  // Along the path round the wall, not the 20 m straight through it.
  EXPECT_GT(crowd->remainingDistance(soldier), 27.0f);

  float last = crowd->remainingDistance(soldier);
  bool everInWall = false;
  bool everGrew = false;
  const float took = runUntil(
      30.0f, [&] { return crowd->remainingDistance(soldier) < 0.06f; },
      [&] {
        // Sampled after each step, so a short cut through the wall shows even if the agent still
        // arrives.
        everInWall = everInWall || inWall(crowd->position(soldier), 0.2f);
        const float now = crowd->remainingDistance(soldier);
        // A centimetre of slack keeps small corrections from counting as growth.
        everGrew = everGrew || now > last + 0.01f;
        last = now;
      });
  ASSERT_GT(took, 0.0f) << "never arrived";
  EXPECT_FALSE(everInWall);
  EXPECT_FALSE(everGrew) << "remaining distance only falls on the way";
  // 30 m at 3.5 m/s with turns and the slow-down at the end.
  EXPECT_GT(took, 8.0f);
  // 30 / 3.5 is about 8.6 s at full speed, so much under that would mean a short cut; the upper
  // limit leaves room for turns and braking.
  EXPECT_LT(took, 14.0f);
  // The loop above ends within 6 cm of the goal; one more second lets the agent settle to within 1
  // cm.
  run(1.0f);
  EXPECT_NEAR(crowd->position(soldier).x, 0.0f, 0.01f);
  EXPECT_NEAR(crowd->position(soldier).z, 10.0f, 0.01f);
  EXPECT_LT(crowd->remainingDistance(soldier), 0.01f);
  EXPECT_LT(speed(crowd->velocity(soldier)), 0.05f);
  // Arriving does not drop the path; resetPath() does.
  EXPECT_TRUE(crowd->hasPath(soldier));
}

// A stopped agent (and one whose path is being planned) is answered by a path search, made
// again only when the destination changes or the agent has moved: the answer never goes stale.
TEST_F(NavAgentsTest, RemainingDistanceOfAStoppedAgentFollowsItsDestinationAndItsPlace) {
  const AgentId a = crowd->add({-15, 0, -15}, {});
  crowd->setDestination(a, {-15, 0, 15});
  crowd->stop(a);
  run(0.6f);
  const Vec3 parked = crowd->position(a);
  const float first = crowd->remainingDistance(a);
  EXPECT_NEAR(first, 15.0f - parked.z, 0.2f);
  run(0.5f);
  EXPECT_FLOAT_EQ(crowd->remainingDistance(a), first) << "standing still, the same answer";

  crowd->setDestination(a, {-15, 0, 5});
  EXPECT_NEAR(crowd->remainingDistance(a), 5.0f - parked.z, 0.2f) << "a new destination is searched afresh";

  crowd->setPosition(a, parked + Vec3(0, 0, 4));
  EXPECT_NEAR(crowd->remainingDistance(a), 1.0f - parked.z, 0.2f) << "moved 4 m on: searched from there";
}

// A slalom through five walls, open at alternate ends: the way has more corners than the crowd
// looks ahead to. Every step the remaining distance is the length of the way from where the agent
// stands, as a fresh search finds it, whatever the agent has passed.
TEST(NavAgentsSlalomTest, RemainingDistanceIsTheWayOnFromWhereTheAgentStands) {
  NavGeometry g;
  addFloor(g);
  for (int i = 0; i < 5; ++i) {
    const float side = i % 2 == 0 ? -4.0f : 4.0f;  // each wall leaves 8 m open at one end
    g.addBox(at({side, 1, -12.0f + 6.0f * static_cast<float>(i)}), {16, 1, 0.25f});
  }
  const auto mesh = buildRecastNavMesh(g);
  const auto crowd = mesh->createAgents();
  const Vec3 goal{0, 0, 17};
  const AgentId a = crowd->add({0, 0, -17}, {});
  ASSERT_TRUE(crowd->setDestination(a, goal));
  int steps = 0, close = 0;
  float shortest = 0.0f;
  for (; steps < 60 * 80 && crowd->remainingDistance(a) > 0.06f; ++steps) {
    crowd->step(1.0f / 60.0f);
    if (crowd->pathPending(a)) continue;
    const float fresh = mesh->findPath(crowd->position(a), goal).length();
    const float read = crowd->remainingDistance(a);
    shortest = std::min(shortest, read - fresh);
    if (std::abs(read - fresh) < 0.05f) ++close;
  }
  ASSERT_LT(steps, 60 * 80) << "never arrived";
  EXPECT_GT(steps, 60 * 25) << "a slalom of over 100 m at 3.5 m/s";
  EXPECT_GT(shortest, -0.05f) << "never shorter than the way on";
  EXPECT_GT(close, steps * 95 / 100) << "the way on, to within 5 cm, nearly every step";
}

// While the way to a far destination is planned, the answer is no shorter than the straight line.
TEST_F(NavAgentsTest, RemainingDistanceWhileAFarWayIsPlannedIsNoShorterThanTheStraightLine) {
  const AgentId a = crowd->add({-18, 0, -18}, {});
  const Vec3 far{18, 0, 18};
  ASSERT_TRUE(crowd->setDestination(a, far));
  ASSERT_TRUE(crowd->pathPending(a));
  const float straight = glm::length(far - crowd->position(a));
  EXPECT_GE(crowd->remainingDistance(a), straight - 0.2f);
  run(0.5f);
  ASSERT_FALSE(crowd->pathPending(a));
  EXPECT_GE(crowd->remainingDistance(a), glm::length(far - crowd->position(a)) - 0.2f);
}

TEST_F(NavAgentsTest, StoppingDistanceBrakesShort) {
  AgentParams p;
  p.stoppingDistance = 2.0f;
  const AgentId a = crowd->add({-15, 0, -15}, p);
  crowd->setDestination(a, {-15, 0, 5});
  // 18 m to the stopping point takes a little over 5 s at 3.5 m/s, so 10 s is enough to come to
  // rest.
  run(10.0f);
  const float left = crowd->remainingDistance(a);
  EXPECT_GT(left, 1.0f);
  EXPECT_LE(left, 2.05f);
  EXPECT_LT(speed(crowd->velocity(a)), 0.05f);
}

TEST_F(NavAgentsTest, StopBrakesAndResumeCarriesOn) {
  AgentParams p;
  p.acceleration = 8.0f;
  const AgentId a = crowd->add({-15, 0, -15}, p);
  crowd->setDestination(a, {-15, 0, 15});
  // At 8 m/s^2 the agent is at its full 3.5 m/s after about 0.44 s.
  run(2.0f);
  ASSERT_GT(speed(crowd->velocity(a)), 3.0f);

  crowd->stop(a);
  EXPECT_TRUE(crowd->isStopped(a));
  // 3.5 m/s shed at 8 m/s^2 takes under half a second.
  run(0.6f);
  EXPECT_LT(speed(crowd->velocity(a)), 0.01f);
  const Vec3 parked = crowd->position(a);
  run(2.0f);
  EXPECT_LT(glm::length(crowd->position(a) - parked), 0.01f);
  EXPECT_NEAR(crowd->destination(a).z, 15.0f, 0.1f) << "keeps its destination";
  // The way is straight along z, so what is left is the difference in z, and it is still reported
  // while stopped.
  EXPECT_NEAR(crowd->remainingDistance(a), 15.0f - parked.z, 0.2f);
  EXPECT_TRUE(crowd->hasPath(a));

  crowd->resume(a);
  EXPECT_FALSE(crowd->isStopped(a));
  EXPECT_GT(runUntil(15.0f, [&] { return crowd->remainingDistance(a) < 0.06f; }), 0.0f);
}

TEST_F(NavAgentsTest, SpeedAndAccelerationShapeTheRun) {
  AgentParams p;
  p.speed = 3.0f;
  p.acceleration = 4.0f;
  const AgentId a = crowd->add({-18, 0, -18}, p);
  crowd->setDestination(a, {-18, 0, 18});
  run(0.5f);
  // A path request takes a step; then the speed climbs at 4 m/s^2.
  EXPECT_NEAR(speed(crowd->velocity(a)), 4.0f * 0.5f, 0.3f);
  // 3 / 4 = 0.75 s is needed to reach full speed, and 1.5 s have passed by the end of this run.
  run(1.0f);
  EXPECT_NEAR(speed(crowd->velocity(a)), 3.0f, 0.05f);
  crowd->setSpeed(a, 1.5f);
  EXPECT_FLOAT_EQ(crowd->params(a).speed, 1.5f);
  run(1.0f);
  EXPECT_NEAR(speed(crowd->velocity(a)), 1.5f, 0.05f);
  EXPECT_NEAR(crowd->desiredVelocity(a).z, 1.5f, 0.1f);

  // Standing still on command, the way a soldier takes up a firing stance.
  crowd->setSpeed(a, 0.0f);
  crowd->setAcceleration(a, 100.0f);
  crowd->stop(a);
  crowd->setVelocity(a, Vec3(0.0f));
  // A single step is the strict check here: at 100 m/s^2 it could already add 1.7 m/s if the agent
  // still wanted to move.
  run(kStep);
  EXPECT_LT(speed(crowd->velocity(a)), 1e-4f);
}

TEST_F(NavAgentsTest, FacingTurnsAtTheAngularSpeed) {
  AgentParams p;
  p.angularSpeed = 90.0f;
  const AgentId a = crowd->add({-15, 0, -15}, p);
  // Faces +Z; sent off along +X.
  crowd->setDestination(a, {5, 0, -15});
  run(0.5f);
  const Vec3 half = crowd->rotation(a) * Vec3(0, 0, 1);
  // With x first, atan2 gives 0 for facing +Z and 90 for facing +X.
  const float turned = glm::degrees(std::atan2(half.x, half.z));
  EXPECT_GT(turned, 20.0f);
  // 90 * 0.5 = 45 degrees at most, with half a degree of slack. The lower limit of 20 allows for a
  // late start.
  EXPECT_LE(turned, 45.5f) << "no faster than 90 degrees a second";
  run(1.5f);
  const Vec3 done = crowd->rotation(a) * Vec3(0, 0, 1);
  EXPECT_NEAR(done.x, 1.0f, 0.01f);

  crowd->setRotation(a, glm::angleAxis(glm::radians(180.0f), Vec3(0, 1, 0)));
  EXPECT_NEAR((crowd->rotation(a) * Vec3(0, 0, 1)).z, -1.0f, 1e-4f);
}

TEST_F(NavAgentsTest, WarpJumpsAndKeepsTheDestination) {
  const AgentId a = crowd->add({-15, 0, -15}, {});
  crowd->setDestination(a, {15, 0, 15});
  run(0.5f);
  ASSERT_TRUE(crowd->warp(a, {15, 0.5f, 10}));
  EXPECT_NEAR(glm::length(crowd->position(a) - Vec3(15, 0, 10)), 0.0f, 0.15f);
  // Only 5 m are left after the jump. Walking from the old corner, over 40 m away, would take more
  // than twice the 5 s allowed.
  EXPECT_GT(runUntil(5.0f, [&] { return crowd->remainingDistance(a) < 0.06f; }), 0.0f);
  EXPECT_NEAR(glm::length(crowd->position(a) - Vec3(15, 0, 15)), 0.0f, 0.15f);

  const Vec3 before = crowd->position(a);
  EXPECT_FALSE(crowd->warp(a, {200, 0, 0}));
  // A refused warp leaves the agent exactly where it was.
  EXPECT_EQ(crowd->position(a), before);
}

TEST_F(NavAgentsTest, MovedFromOutsideTheAgentSlidesAlongTheMesh) {
  const AgentId a = crowd->add({-15, 0, -3}, {});
  crowd->setPosition(a, {-14, 0, -3});
  EXPECT_NEAR(crowd->position(a).x, -14.0f, 0.01f);
  // Pushed into the wall from beside it: stops at its edge.
  const AgentId b = crowd->add({0, 0, -3}, {});
  // Thirty pushes of 0.1 would carry it from z = -3 to the middle of the wall at 0. Each push
  // starts from where the last one really ended, so the agent stays pressed against the edge.
  for (int i = 0; i < 30; ++i) {
    Vec3 p = crowd->position(b);
    p.z += 0.1f;
    crowd->setPosition(b, p);
  }
  EXPECT_LT(crowd->position(b).z, -0.9f);
  EXPECT_GT(crowd->position(b).z, -1.4f);
}

TEST_F(NavAgentsTest, DestinationsOffTheMeshAreRefused) {
  const AgentId a = crowd->add({-15, 0, -15}, {});
  ASSERT_TRUE(crowd->setDestination(a, {-15, 0, 15}));
  EXPECT_FALSE(crowd->setDestination(a, {200, 0, 0}));
  EXPECT_NEAR(crowd->destination(a).z, 15.0f, 0.1f) << "the old destination stands";
  // A destination a little off the mesh (1 m up) is taken to the ground below it.
  ASSERT_TRUE(crowd->setDestination(a, {-10, 1, 10}));
  EXPECT_NEAR(crowd->destination(a).y, 0.0f, 0.2f);
  crowd->resetPath(a);
  EXPECT_FALSE(crowd->hasPath(a));
  EXPECT_FLOAT_EQ(crowd->remainingDistance(a), 0.0f);
  // With no path, the destination reads as the agent's own position.
  EXPECT_EQ(crowd->destination(a), crowd->position(a));
}

// The two swap places along one line, so neither arrives unless they make way for each other.
TEST_F(NavAgentsTest, TwoAgentsPassEachOtherHeadOn) {
  const AgentId east = crowd->add({-15, 0, -10}, {});
  const AgentId west = crowd->add({-5, 0, -10}, {});
  crowd->setDestination(east, {-5, 0, -10});
  crowd->setDestination(west, {-15, 0, -10});
  // Larger than the 10 m they start apart, so the first sample replaces it.
  float closest = 100.0f;
  runUntil(
      10.0f,
      [&] {
        return crowd->remainingDistance(east) < 0.06f && crowd->remainingDistance(west) < 0.06f;
      },
      [&] {
        closest = std::min(closest, glm::length(crowd->position(east) - crowd->position(west)));
      });
  EXPECT_LT(crowd->remainingDistance(east), 0.1f);
  EXPECT_LT(crowd->remainingDistance(west), 0.1f);
  EXPECT_GT(closest, 0.6f) << "they stepped aside instead of walking through each other";
}

// Standing, an agent steers round nothing (it wants no speed); set off again, it does.
TEST_F(NavAgentsTest, AgentsThatStoodStillStepAsideOnceTheyWalkAgain) {
  const AgentId east = crowd->add({-15, 0, -10}, {});
  const AgentId west = crowd->add({-5, 0, -10}, {});
  crowd->setDestination(east, {-5, 0, -10});
  crowd->setDestination(west, {-15, 0, -10});
  crowd->stop(east);
  crowd->stop(west);
  run(1.0f);
  crowd->resume(east);
  crowd->resume(west);
  float closest = 100.0f;
  runUntil(
      10.0f, [&] { return crowd->remainingDistance(east) < 0.06f && crowd->remainingDistance(west) < 0.06f; },
      [&] { closest = std::min(closest, glm::length(crowd->position(east) - crowd->position(west))); });
  EXPECT_LT(crowd->remainingDistance(east), 0.1f);
  EXPECT_LT(crowd->remainingDistance(west), 0.1f);
  EXPECT_GT(closest, 0.6f) << "they walked through each other";
}

TEST_F(NavAgentsTest, StandingAgentsArePushedApartAndStayInTheWayOfWalkers) {
  // Dropped into one another: one never sent anywhere, one stopped before it set off. They
  // part all the same.
  const AgentId idle = crowd->add({-15, 0, -5}, {});
  // Only 0.3 m from the idle one, well inside the 0.9 m expected after they part.
  const AgentId stopped = crowd->add({-14.7f, 0, -5}, {});
  crowd->setDestination(stopped, {-15, 0, 15});
  crowd->stop(stopped);
  run(2.0f);
  EXPECT_GT(glm::length(crowd->position(idle) - crowd->position(stopped)), 0.9f);

  // A walker sent straight through the idle one's place goes round it or shoves it aside.
  const Vec3 standing = crowd->position(idle);
  // Starts from where the idle agent ended up after being pushed, so the straight line, 8 m before
  // to 8 m beyond, really runs through it.
  const AgentId walker = crowd->add({standing.x, 0, standing.z - 8}, {});
  crowd->setDestination(walker, {standing.x, 0, standing.z + 8});
  float closest = 100.0f;
  runUntil(
      10.0f, [&] { return crowd->remainingDistance(walker) < 0.06f; },
      [&] {
        closest = std::min(closest, glm::length(crowd->position(walker) - crowd->position(idle)));
      });
  EXPECT_LT(crowd->remainingDistance(walker), 0.1f);
  EXPECT_GT(closest, 0.75f) << "the walker went through the standing agent";
}

TEST_F(NavAgentsTest, MisuseIsReported) {
  EXPECT_THROW(crowd->add({200, 0, 0}, {}), NavError);
  AgentParams tooBig;
  tooBig.radius = 5.0f;
  EXPECT_THROW(crowd->add({0, 0, -10}, tooBig), NavError);
  // Neither failed add, off the mesh or too wide, leaves an agent behind.
  EXPECT_EQ(crowd->count(), 0);

  const AgentId a = crowd->add({0, 0, -10}, {});
  EXPECT_TRUE(crowd->remove(a));
  EXPECT_FALSE(crowd->remove(a));
  EXPECT_FALSE(crowd->isValid(a));
  EXPECT_THROW(crowd->position(a), NavError);
  EXPECT_THROW(crowd->setDestination(a, {0, 0, 0}), NavError);
  const AgentId b = crowd->add({0, 0, -10}, {});
  EXPECT_EQ(b.index, a.index);
  // The slot is used again, but with a new generation, so the old handle cannot reach the new
  // agent by mistake.
  EXPECT_NE(b.generation, a.generation);
  EXPECT_THROW(crowd->setSpeed(b, -1.0f), NavError);
  EXPECT_THROW(crowd->step(0.0f), NavError);

  CrowdSettings small;
  // The limit belongs to the crowd, not the mesh: a second crowd on the same mesh holds two
  // agents, and the refused third leaves its count at 2.
  small.maxAgents = 2;
  auto pair = mesh->createAgents(small);
  pair->add({-15, 0, -15}, {});
  pair->add({-12, 0, -15}, {});
  EXPECT_THROW(pair->add({-9, 0, -15}, {}), NavError);
  EXPECT_EQ(pair->count(), 2);
}

}  // namespace
}  // namespace platform::nav::testing
