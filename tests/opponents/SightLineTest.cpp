// A soldier's line of sight, answered with a line only as long as it needs, against the full
// 100 m line it stands for, from every soldier of every fighting level of the shipped scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "opponents/TerroristAI.h"
#include "platform/fps/PlayerCharacter.h"
#include "support/ShippedGameplay.h"

using namespace platform;

namespace {

struct SightLine : testing_support::ShippedGameplay, ::testing::WithParamInterface<int> {
  void SetUp() override {
    loadGameplay(GetParam());
    engine.runFrames(10);  // the player stands at the level's start, his body with him
  }
};

TEST_P(SightLine, SeesWhatTheFullLineSees) {
  auto soldiers = engine.world().findObjectsOfType<TerroristAI>();
  auto* player = engine.world().findObjectOfType<fps::PlayerCharacter>();
  ASSERT_FALSE(soldiers.empty());
  ASSERT_TRUE(player);
  auto* world = physics::PhysicsSystem::of(engine);
  ASSERT_TRUE(world);

  // Aim points: the player as soldiers aim at him, the soldiers themselves, and a grid over
  // the level at head height, far above it and beyond the line's reach.
  std::vector<Vec3> aims{player->transform().position() + Vec3(0, 0.5f, 0)};
  for (TerroristAI* s : soldiers) aims.push_back(s->transform().position() + Vec3(0, 1, 0));
  for (float x = -60; x <= 60; x += 15)
    for (float z = -60; z <= 60; z += 15)
      for (float y : {0.5f, 1.5f, 30.0f}) aims.push_back(Vec3(x, y, z));
  aims.push_back(Vec3(150, 1, 0));

  // Lines leave from every soldier's muzzle, and from a ring round the player at arm's height.
  std::vector<std::pair<std::string, Vec3>> origins;
  for (TerroristAI* s : soldiers)
    origins.emplace_back(s->gameObject().path(),
                         s->muzzle ? s->muzzle->transform().position() : s->transform().position() + Vec3(0, 1.5f, 0));
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * 0.785f;
    origins.emplace_back("ring " + std::to_string(k),
                         player->transform().position() + Vec3(4 * std::sin(a), 1.2f, 4 * std::cos(a)));
  }

  int hits = 0, misses = 0, playerSeen = 0;
  for (const auto& [who, from] : origins) {
    for (const Vec3& aim : aims) {
      if (glm::length(aim - from) < 1e-3f) continue;
      SCOPED_TRACE(who + " aiming at " + std::to_string(aim.x) + "," + std::to_string(aim.y) + "," +
                   std::to_string(aim.z));
      const auto full = world->raycast(from, glm::normalize(aim - from), 100);
      const auto sight = TerroristAI::lineOfSight(*world, from, aim);
      ASSERT_EQ(bool(full), bool(sight));
      if (!full) {
        ++misses;
        continue;
      }
      ++hits;
      // The same thing is seen, which is all that decides what the soldier does. Where the
      // line meets it is the physics' own estimate for a box or a capsule, which moves by a
      // few centimetres (up to about 20 on the big hut) with the line's length, either way.
      EXPECT_EQ(full->collider, sight->collider);
      EXPECT_NEAR(full->distance, sight->distance, 0.25f);
      if (full->collider->gameObject().compareTag("Player")) ++playerSeen;
    }
  }
  EXPECT_GT(hits, 0);
  EXPECT_GT(misses, 0);
  EXPECT_GT(playerSeen, 0) << "nobody sees the player, even from beside him";
}

INSTANTIATE_TEST_SUITE_P(FightingLevels, SightLine, ::testing::Values(0, 1, 2, 3));

}  // namespace
