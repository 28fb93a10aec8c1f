/*
 * Burns a fuse from each enabling and bursts once per enabling, by timeout or by a direct Explode
 * call.
 */
#include "platform/fps/Grenade.h"

#include "platform/fps/PooledSpawner.h"

namespace platform::fps {

void Grenade::onEnable() {
  // Each spawn from the pool is a fresh throw; the thrower writes its fuse right after.
  armedAt = engine().time().time;
  fuseTimeAmt = fuseTime;
  exploded = false;
}

void Grenade::update() {
  // Armed at 10 with a fuse of 2, it bursts in the first update at 12 or later; a negative armedAt
  // means never enabled.
  if (exploded || armedAt < 0 || engine().time().time < armedAt + fuseTimeAmt) return;
  Explode();
}

void Grenade::Explode() {
  if (exploded) return;
  // Set before the blast, so a call back into Explode during it returns at once.
  exploded = true;
  const Vec3 at = transform().position();
  burstAt = at;
  Blast::alert(engine(), at, blast);
  lastDamaged = Blast::detonate(engine(), at, blast, &gameObject());
  if (auto* spawner = PooledSpawner::of(engine())) spawner->release(&gameObject());
  else engine().destroy(&gameObject());
}

void Grenade::describe(TypeBuilder<Grenade>& t) {
  using G = Grenade;
  t.field("fuseTime", &G::fuseTime).field("fuseTimeAmt", &G::fuseTimeAmt).field("blast", &G::blast);
  t.field("armedAt", &G::armedAt).field("exploded", &G::exploded).field("lastDamaged", &G::lastDamaged);
  t.field("burstAt", &G::burstAt);
  t.op("Explode", &G::Explode);
}

}  // namespace platform::fps
