// Every solid piece of scenery a player can walk up to stops him: in each level as shipped,
// the commando is set down beside each prop's solid box, facing it, and the joystick pushed
// forward; he must never stand inside the box, from any of its four sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/ShippedGameplay.h"

#include "opponents/TerroristAI.h"
#include "platform/controls/VirtualControl.h"
#include "platform/fps/LookControl.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerMotor.h"
#include "platform/physics/Collider.h"

using namespace platform;

namespace {

struct PropsStopThePlayer : testing_support::ShippedGameplay, ::testing::WithParamInterface<int> {};

// A solid box as placed: its middle, its turn and its half sizes.
struct Solid {
  std::string path;
  Vec3 centre;
  Quat rotation;
  Vec3 half;
  bool holds(const Vec3& p) const {
    const Vec3 local = glm::inverse(rotation) * (p - centre);
    return std::abs(local.x) < half.x - 0.05f && std::abs(local.z) < half.z - 0.05f && local.y < half.y - 0.1f;
  }
};

bool underASoldier(GameObject& o) {
  for (Transform* t = &o.transform(); t; t = t->parent())
    if (t->gameObject().getComponent<TerroristAI>()) return true;
  return false;
}

TEST_P(PropsStopThePlayer, FromEverySide) {
  const int level = GetParam();
  loadGameplay(level);
  GameObject* root = engine.world().find("Level " + std::to_string(level + 1));
  ASSERT_NE(root, nullptr);
  GameObject* player = engine.world().find("Player");
  ASSERT_NE(player, nullptr);
  auto* motor = player->getComponent<fps::PlayerMotor>();
  auto* look = engine.world().findObjectOfType<fps::LookControl>();
  auto* body = player->getComponent<fps::PlayerCharacter>();
  ASSERT_TRUE(motor && look && body);
  physics::PhysicsWorld& w = physics.world();

  // The solid boxes a player walks into: taller than a step, on a layer his capsule meets.
  std::vector<Solid> solids;
  std::vector<GameObject*> open{root};
  while (!open.empty()) {
    GameObject* o = open.back();
    open.pop_back();
    for (Transform* c : o->transform().children()) open.push_back(&c->gameObject());
    if (!o->activeInHierarchy() || underASoldier(*o)) continue;
    for (auto* c : o->getComponents<BoxCollider>()) {
      if (c->isTrigger || !c->id() || !w.isValid(c->id())) continue;
      if ((motor->collisionMask & (1u << o->layer())) == 0) continue;
      const Vec3 half = c->size * 0.5f * glm::abs(o->transform().lossyScale());
      if (2 * half.y < 0.6f) continue;  // low enough to step over
      solids.push_back({o->path(), o->transform().transformPoint(c->center), o->transform().rotation(), half});
    }
  }
  ASSERT_GT(solids.size(), 3u);

  if (!controls::holdJoystick(engine.world(), 0, 0).empty()) GTEST_SKIP() << "a sniper level: nobody walks";
  int walks = 0, reached = 0;
  for (const Solid& s : solids) {
    const Vec3 sides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& side : sides) {
      const float reach = std::abs(side.x) * s.half.x + std::abs(side.z) * s.half.z;
      Vec3 start = s.centre + s.rotation * (side * (reach + 1.2f));
      // Only boxes that stand on the ground where he stands, and only where a commando could
      // stand: nothing solid there already.
      const float foot = s.centre.y - s.half.y;
      auto ground = w.raycast(Vec3(start.x, foot + 2.0f, start.z), Vec3(0, -1, 0), 4.0f, motor->collisionMask, false);
      if (!ground || std::abs(ground->point.y - foot) > 0.5f) continue;
      start.y = ground->point.y;
      if (!w.overlapCapsule(start + Vec3(0, 0.7f, 0), start + Vec3(0, 1.45f, 0), 0.35f, motor->collisionMask, false)
               .empty())
        continue;
      player->transform().setPosition(start);
      body->hitPoints = body->maximumHitPoints = 1e6f;
      look->lookAt(Vec3(s.centre.x, start.y + 1.6f, s.centre.z));
      ASSERT_EQ(controls::holdJoystick(engine.world(), 0, 1), "");
      ++walks;
      for (int f = 0; f < 30; ++f) {
        engine.frame();
        const Vec3 p = player->transform().position();
        const bool inside = s.holds(p);
        if (inside) {
          ADD_FAILURE() << "walked into " << s.path << " from side (" << side.x << ", " << side.z << ") at (" << p.x
                        << ", " << p.y << ", " << p.z << ")";
          break;
        }
      }
      // He got to the box (and was not held up short of it by something else).
      const Vec3 local = glm::inverse(s.rotation) * (player->transform().position() - s.centre);
      reached += glm::dot(local, side) < reach + 0.7f;
      controls::holdJoystick(engine.world(), 0, 0);
      engine.frame();
    }
  }
  EXPECT_GT(walks, static_cast<int>(solids.size())) << "most boxes walked at from two sides or more";
  EXPECT_GT(reached, walks * 3 / 4) << "the walks end at the boxes";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, PropsStopThePlayer, ::testing::Range(0, 12),
                         [](const auto& info) { return "Level" + std::to_string(info.param + 1); });

}  // namespace
