/*
 * Carries out an explosion in two independent steps that the caller orders. alert passes the wider
 * alert radius to the damage relays, while detonate plays the sound, then walks the colliders in
 * the blast sphere, pushing bodies and dealing damage. Both effects fall linearly from the centre
 * to zero at the radius.
 */
#include "platform/fps/Blast.h"

#include <algorithm>

#include "platform/fps/DamageReceiver.h"
#include "platform/fps/DamageTarget.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PointAudio.h"
#include "platform/physics/PhysicsSystem.h"

namespace platform::fps {

void Blast::alert(Engine& engine, const Vec3& centre, const BlastSettings& blast) {
  DamageRelays::alertWithin(engine, centre, blast.alertRadius);
}

int Blast::detonate(Engine& engine, const Vec3& centre, const BlastSettings& blast, const GameObject* source) {
  if (!blast.sound.empty()) PointAudio::PlayClipAt(engine, blast.sound, centre, 1);
  auto* physics = physics::PhysicsSystem::of(engine);
  if (!physics) return 0;
  std::vector<GameObject*> seen;
  std::vector<Rigidbody*> pushed;
  int damaged = 0;
  for (Collider* c : physics->overlapSphere(centre, blast.radius, physics::kAllLayers, true)) {
    GameObject& o = c->gameObject();
    if (&o == source) continue;
    // One body can own several colliders, so pushed limits it to a single impulse.
    if (Rigidbody* body = c->attachedRigidbody();
        body && !body->isKinematic && std::find(pushed.begin(), pushed.end(), body) == pushed.end()) {
      pushed.push_back(body);
      const Vec3 to = body->transform().position() - centre;
      const float d = glm::length(to);
      const Vec3 dir = d > 1e-3f ? to / d : math::up;
      // With force 600 and radius 8, a body 4 away gets 600 * 0.5 * 0.01 = 3.
      body->addForce(dir * blast.force * std::max(0.0f, 1 - d / blast.radius) * 0.01f, physics::ForceMode::Impulse);
    }
    if (std::find(seen.begin(), seen.end(), &o) != seen.end()) continue;
    seen.push_back(&o);
    const Vec3 to = o.transform().position() - centre;
    const float d = glm::length(to);
    // Damage 200 with radius 8 gives 150 at distance 2; an origin beyond the radius gives 0, even
    // if its collider overlaps.
    const float amount = blast.damage * std::max(0.0f, 1 - d / blast.radius);
    if (amount <= 0) continue;
    const Vec3 dir = d > 1e-3f ? to / d : math::up;
    // The first taker wins, so an object is counted once; a relay that refuses the hit lets the
    // next kind try.
    if (DamageRelays::applyDamage(o, amount, dir)) {
      ++damaged;
    } else if (auto* target = o.getComponent<DamageTarget>()) {
      target->ApplyDamage(amount, dir, centre, nullptr, false, true);
      ++damaged;
    } else if (auto* player = o.getComponent<PlayerCharacter>(); player && blast.hurtsPlayer) {
      player->ApplyDamageFrom(amount, centre);
      ++damaged;
    }
  }
  return damaged;
}

}  // namespace platform::fps
