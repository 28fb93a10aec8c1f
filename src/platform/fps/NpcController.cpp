/*
 * Takes damage off a character's hit points and ends in Die, which reports the death once and
 * disables the component.
 */
#include "platform/fps/NpcController.h"

namespace platform::fps {

void NpcController::ApplyDamage(float damage, const Vec3& direction) {
  if (dead || !enabled()) return;
  hitPoints -= damage;
  lastHitTime = engine().time().time;
  lastHitDirection = direction;
  // Runs before the death check, so it also hears of the fatal hit, with zero or fewer points
  // left.
  if (onDamaged) onDamaged(hitPoints);
  if (hitPoints <= 0) Die();
}

void NpcController::Die() {
  if (dead) return;
  dead = true;
  if (onDeath) onDeath();
  // A fallen character protects its body from further hits.
  setEnabled(false);
}

void NpcController::describe(TypeBuilder<NpcController>& t) {
  t.field("hitPoints", &NpcController::hitPoints).field("dead", &NpcController::dead);
  t.field("lastHitTime", &NpcController::lastHitTime);
  t.op("Die", &NpcController::Die);
}

}  // namespace platform::fps
