#pragma once
// A launched pooled missile (an arrow, a thrown knife, a grenade's body): it flies on its
// rigid body, stays hidden for a moment when launched right at the lens, and deals its
// damage (plus the hold bonus) to the first thing it strikes that can take it. Grenades
// carry a Grenade beside it that explodes on its fuse instead.
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"

namespace platform::fps {

class Projectile : public Component {
 public:
  float damage = 40;
  float damageAdd = 0;       // bonus at a full hold
  float damageAddAmt = 0;    // bonus of this launch
  float velFactor = 1;
  int objectPoolIndex = 0;
  float visibleDelay = 0;
  float lifetime = 8;
  bool damageOnImpact = true;
  Ref<Collider> projectileCollider;
  Ref<GameObject> struck;
  double launchedAt = -1;

  void InitializeProjectile();
  void update() override;
  void onCollisionEnter(const Collision& collision) override;
  Collider* collider();

  static void describe(TypeBuilder<Projectile>& t);

 private:
  bool hidden_ = false;
};

}  // namespace platform::fps
