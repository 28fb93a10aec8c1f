#pragma once
// A framework non-player character: hit points, and death. Its NPC-body and body-part
// damage targets hurt it only while it is enabled, so switching it off makes it
// invulnerable. The game's soldiers are hurt through their own damage relays instead.
#include <functional>

#include "platform/engine/Engine.h"

namespace platform::fps {

class NpcController : public Component {
 public:
  float hitPoints = 100;
  bool dead = false;
  double lastHitTime = -1;
  Vec3 lastHitDirection{0};
  std::function<void(float hitPointsLeft)> onDamaged;
  std::function<void()> onDeath;

  void ApplyDamage(float damage, const Vec3& direction);
  void Die();

  static void describe(TypeBuilder<NpcController>& t);
};

}  // namespace platform::fps
