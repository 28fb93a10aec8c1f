/*
 * Turns a hit into the outcome for the object's kind: NPC parts forward it to their controller,
 * while props, fruit, explosives and mines change their own state. The detailed ApplyDamage
 * handles NPC hits and hands other kinds to the amount-only overload. The broken flag is shared by
 * the non-NPC kinds and makes their outcome happen once, however many hits follow.
 */
#include "platform/fps/DamageTarget.h"

#include "platform/engine/Counts.h"
#include "platform/fps/NpcController.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/physics/Collider.h"

namespace platform::fps {

void DamageTarget::awake() { controller(); }

NpcController* DamageTarget::controller() {
  // Searched again on later calls while the handle is empty, so a controller that appears after
  // awake is still found.
  if (!npc && (kind == DamageKind::NpcBody || kind == DamageKind::NpcBodyPart))
    npc = gameObject().getComponentInParent<NpcController>();
  return npc.get();
}

bool DamageTarget::controllerEnabled() {
  NpcController* c = controller();
  return c && c->enabled();
}

void DamageTarget::ApplyDamage(float amount, const Vec3& direction, const Vec3& attackerPosition, Transform* attacker,
                               bool isPlayer, bool isExplosion, Rigidbody* struckBody, float bodyForce) {
  // Other kinds need just the amount, so direction and struck body are dropped here.
  if (kind != DamageKind::NpcBody && kind != DamageKind::NpcBodyPart) {
    ApplyDamage(amount);
    return;
  }
  lastDamage = amount;
  hits = counts::add(hits, 1);
  // controllerEnabled also fills npc, so it must run before npc is used. With a multiplier of 2, a
  // hit of 30 forwards 60 while lastDamage stays 30.
  if (controllerEnabled()) npc->ApplyDamage(amount * damageMultiplier, direction);
  if (struckBody && bodyForce != 0 && !struckBody->isKinematic)
    struckBody->addForce(direction * bodyForce, physics::ForceMode::Impulse);
}

void DamageTarget::ApplyDamage(float amount) {
  lastDamage = amount;
  hits = counts::add(hits, 1);
  switch (kind) {
    case DamageKind::NpcBody:
    case DamageKind::NpcBodyPart:
      if (controllerEnabled()) npc->ApplyDamage(amount * damageMultiplier, Vec3(0));
      break;
    case DamageKind::Breakable:
      hitPoints -= amount;
      // From 30 hit points, two hits of 20 leave 10 and then -10, which breaks it.
      if (hitPoints <= 0 && !broken) {
        broken = true;
        engine().destroy(&gameObject());
      }
      break;
    case DamageKind::FallingFruit:
      // The first hit shakes it loose; gravity does the rest.
      if (!broken) {
        broken = true;
        auto* body = gameObject().getComponent<Rigidbody>();
        // Fruit may hang without a body, so one is added when it is first hit.
        if (!body) body = gameObject().addComponent<Rigidbody>();
        body->setKinematic(false);
        body->setUseGravity(true);
      }
      break;
    case DamageKind::Explosive:
      hitPoints -= amount;
      if (hitPoints <= 0 && !broken) {
        broken = true;
        Blast::alert(engine(), transform().position(), blast);
        // The alert goes out at the hit and the blast follows after the delay; broken is already
        // set, so hits during the wait start no second routine.
        startRoutine(Detonate(), "Detonate");
      }
      break;
    case DamageKind::Mine:
      if (!broken) {
        // Set before detonating, because the blast can set off a neighbouring mine whose own blast
        // reaches back here; the flag ends that recursion.
        broken = true;
        Blast::alert(engine(), transform().position(), blast);
        Blast::detonate(engine(), transform().position(), blast, &gameObject());
        engine().destroy(&gameObject());
      }
      break;
  }
}

Routine DamageTarget::Detonate() {
  co_await Seconds(detonationDelay);
  // The position is read after the wait, so an object that moved meanwhile explodes where it is
  // now.
  Blast::detonate(engine(), transform().position(), blast, &gameObject());
  engine().destroy(&gameObject());
}

void DamageTarget::onCollisionEnter(const Collision& collision) {
  // A mine goes off under whoever steps on it.
  if (kind != DamageKind::Mine || broken) return;
  GameObject& other = collision.gameObject();
  // The amount passed does not matter to a mine, whose branch goes off on any hit.
  if (other.getComponentInParent<PlayerCharacter>() || other.getComponentInParent<NpcController>()) ApplyDamage(hitPoints);
}

void DamageTarget::describe(TypeBuilder<DamageTarget>& t) {
  using D = DamageTarget;
  t.field("kind", &D::kind).field("hitPoints", &D::hitPoints).field("damageMultiplier", &D::damageMultiplier);
  t.field("npc", &D::npc).field("detonationDelay", &D::detonationDelay).field("blast", &D::blast);
  t.field("broken", &D::broken).field("lastDamage", &D::lastDamage).field("hits", &D::hits);
  // ApplyDamage is overloaded, so the single-float wrapper is registered under its name.
  t.op("ApplyDamage", &D::applyAmount);
}

}  // namespace platform::fps
