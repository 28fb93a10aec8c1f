/*
 * Shows and sounds the results of a shot: impacts, surface marks and flying tracers. The three
 * public effect methods are independent of each other, and each takes its objects from the shared
 * pooled spawner. Impacts and marks are handed off once spawned, while tracers stay in flying_,
 * where update moves them until they have covered their range.
 */
#include "platform/fps/HitEffects.h"

#include "platform/engine/Counts.h"
#include "platform/fps/DamageReceiver.h"
#include "platform/fps/DecalMark.h"
#include "platform/fps/PointAudio.h"
#include "platform/fps/PooledSpawner.h"

namespace platform::fps {

void HitEffects::ImpactEffects(Collider* hitCollider, const Vec3& hitPoint, bool NpcAttack, bool melee,
                               const Vec3& hitNormal) {
  impacts = counts::add(impacts, 1);
  // Bullets landing near soldiers give the shooter away.
  DamageRelays::alertWithin(engine(), hitPoint, alertRadius);
  // A hit counts as flesh by tag or by a damage relay on the struck object; a null collider counts
  // as a plain surface.
  const bool flesh = hitCollider && (hitCollider->gameObject().compareTag("Flesh") ||
                                     DamageRelays::relayOn(hitCollider->gameObject()));
  const int pool = flesh ? fleshImpactPoolIndex : impactPoolIndex;
  if (pool > 0)
    if (auto* pooled = spawner())
      pooled->SpawnPooledObject(pool, hitPoint + hitNormal * 0.02f, math::lookRotation(hitNormal));
  // Melee picks its own sound even on flesh, though the puff above still follows the flesh test.
  // NPC attacks play at half volume.
  PointAudio::PlayClipAt(engine(), melee ? meleeSound : (flesh ? fleshSound : impactSound), hitPoint,
                         NpcAttack ? 0.5f : 1.0f);
}

void HitEffects::BulletMarks(const physics::Hit& hit, bool melee) {
  // A melee hit falls back to the bullet mark when no melee pool is set.
  const int pool = melee && meleeMarkPoolIndex > 0 ? meleeMarkPoolIndex : markPoolIndex;
  auto* spawner = this->spawner();
  if (pool <= 0 || !spawner || !hit.collider) return;
  GameObject* mark = spawner->SpawnPooledObject(pool, hit.point, math::lookRotation(-hit.normal));
  if (!mark) return;
  marks = counts::add(marks, 1);
  if (auto* decal = mark->getComponent<DecalMark>()) {
    decal->poolIndex = pool;
    decal->place(hit.point, hit.normal, &hit.collider->gameObject());
  }
}

void HitEffects::BulletTracers(const Vec3& start, const Vec3& direction, bool isPlayer) {
  auto* spawner = this->spawner();
  // The length test keeps a zero direction away from normalize, which would divide by zero.
  if (tracerPoolIndex <= 0 || !spawner || glm::length(direction) < 1e-6f) return;
  const Vec3 dir = glm::normalize(direction);
  GameObject* tracer = spawner->SpawnPooledObject(tracerPoolIndex, start, math::lookRotation(dir));
  if (!tracer) return;
  tracers = counts::add(tracers, 1);
  // At the default 250 m/s, tracers not fired by the player fly at 150 m/s.
  flying_.push_back({tracer, dir * tracerSpeed * (isPlayer ? 1.0f : 0.6f), 0});
}

void HitEffects::update() {
  if (flying_.empty()) return;
  const float dt = engine().time().deltaTime;
  auto* spawner = this->spawner();
  std::erase_if(flying_, [&](Tracer& t) {
    // An object that is gone or already switched off is dropped from the list without being
    // released a second time.
    if (!t.object || !t.object->activeSelf()) return true;
    const Vec3 step = t.velocity * dt;
    t.object->transform().setPosition(t.object->transform().position() + step);
    t.travelled += glm::length(step);
    // At 250 m/s and 0.02 s a frame, each step is 5 m, so the default 120 m takes about 24 frames.
    if (t.travelled < tracerRange) return false;
    if (spawner) spawner->release(t.object.get());
    return true;
  });
}

PooledSpawner* HitEffects::spawner() {
  // A failed lookup is not remembered, so the next call tries again.
  if (!spawner_) spawner_ = PooledSpawner::of(engine());
  return spawner_.get();
}

void HitEffects::describe(TypeBuilder<HitEffects>& t) {
  using H = HitEffects;
  t.field("alertRadius", &H::alertRadius).field("impactPoolIndex", &H::impactPoolIndex);
  t.field("fleshImpactPoolIndex", &H::fleshImpactPoolIndex).field("markPoolIndex", &H::markPoolIndex);
  t.field("meleeMarkPoolIndex", &H::meleeMarkPoolIndex).field("tracerPoolIndex", &H::tracerPoolIndex);
  t.field("tracerSpeed", &H::tracerSpeed).field("tracerRange", &H::tracerRange);
  t.field("impactSound", &H::impactSound).field("fleshSound", &H::fleshSound).field("meleeSound", &H::meleeSound);
  t.field("impacts", &H::impacts).field("marks", &H::marks).field("tracers", &H::tracers);
}

}  // namespace platform::fps
