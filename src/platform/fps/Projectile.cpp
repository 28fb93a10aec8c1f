/*
 * Times a launched missile and delivers its impact damage. InitializeProjectile starts the clock,
 * update hides the missile briefly and returns it to the pool after lifetime, and onCollisionEnter
 * handles the first contact. launchedAt ties them together: below 0 the missile is idle, and both
 * callbacks ignore it.
 */
#include "platform/fps/Projectile.h"

#include "platform/fps/DamageReceiver.h"
#include "platform/fps/DamageTarget.h"
#include "platform/fps/PooledSpawner.h"
#include "platform/fps/RenderToggle.h"
#include "platform/physics/Collider.h"

namespace platform::fps {

Collider* Projectile::collider() {
  if (!projectileCollider) projectileCollider = gameObject().getComponent<Collider>();
  return projectileCollider.get();
}

// Clears what the previous flight of a pooled object left behind. A launcher has to set
// damageAddAmt and velFactor after this call, since it resets both.
void Projectile::InitializeProjectile() {
  collider();
  launchedAt = engine().time().time;
  struck = nullptr;
  damageAddAmt = 0;
  velFactor = 1;
  hidden_ = false;
}

void Projectile::update() {
  if (launchedAt < 0) return;
  const double age = engine().time().time - launchedAt;
  // Launched from inside the near clip plane it would fill the screen for a frame.
  const bool hide = age < visibleDelay;
  // Switching walks the whole object tree, so it happens just when the state changes. A
  // visibleDelay of 0 never hides the missile.
  if (hide != hidden_) {
    hidden_ = hide;
    RenderToggle::setRenderersEnabled(gameObject(), !hide);
  }
  if (age < lifetime) return;
  // Marked idle before it is handed back, so a late collision does no damage.
  launchedAt = -1;
  if (auto* spawner = PooledSpawner::of(engine())) spawner->release(&gameObject());
  else engine().destroy(&gameObject());
}

void Projectile::onCollisionEnter(const Collision& collision) {
  if (!damageOnImpact || struck || launchedAt < 0) return;
  GameObject& other = collision.gameObject();
  // The first contact uses up the hit, even if that object cannot take damage.
  struck = &other;
  const float amount = damage + damageAddAmt;
  Vec3 dir = collision.relativeVelocity;
  // The relative velocity is turned round to give the direction of the blow: (0, 0, -20) becomes
  // (0, 0, 1). Near zero it cannot be normalized, so the missile's own forward stands in.
  dir = glm::length(dir) > 1e-3f ? -glm::normalize(dir) : transform().forward();
  // A relay that accepts the damage ends the matter, so the target is not hurt twice.
  if (DamageRelays::applyDamage(other, amount, dir)) return;
  if (auto* target = other.getComponent<DamageTarget>())
    target->ApplyDamage(amount, dir, transform().position(), &transform(), true, false);
}

void Projectile::describe(TypeBuilder<Projectile>& t) {
  using P = Projectile;
  t.field("damage", &P::damage).field("damageAdd", &P::damageAdd).field("damageAddAmt", &P::damageAddAmt);
  t.field("velFactor", &P::velFactor).field("objectPoolIndex", &P::objectPoolIndex);
  t.field("visibleDelay", &P::visibleDelay).field("lifetime", &P::lifetime);
  t.field("damageOnImpact", &P::damageOnImpact).field("projectileCollider", &P::projectileCollider);
  t.field("launchedAt", &P::launchedAt);
}

}  // namespace platform::fps
