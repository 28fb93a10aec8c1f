/*
 * Finds damage relays by registered type name and delivers hits or alerts to them. applyDamage
 * prefers the typed interface and falls back to a named operation, while alertWithin messages the
 * objects that within gathers from a physics sphere query.
 */
#include "platform/fps/DamageReceiver.h"

#include <algorithm>

#include "platform/physics/PhysicsSystem.h"

namespace platform::fps {

Component* DamageRelays::relayOn(const GameObject& object) {
  // A destroyed component can still be listed until its memory is reclaimed, so it is skipped
  // here.
  for (const auto& c : object.components())
    if (!c->destroyed() && c->type() && c->type()->is(kTypeName)) return c.get();
  return nullptr;
}

bool DamageRelays::applyDamage(GameObject& object, float damage, const Vec3& direction) {
  Component* relay = relayOn(object);
  if (!relay) return false;
  // DamageReceiver is not a Component, so this casts across to the relay's other base.
  if (auto* receiver = dynamic_cast<DamageReceiver*>(relay)) {
    receiver->ApplyDamage(damage, direction);
    return true;
  }
  const OperationInfo* op = relay->type()->findOperation("ApplyDamage");
  // The operation must take one float, because the amount is all that is passed; the direction is
  // lost on this route.
  if (!op || op->parameter != "float") {
    object.engine().log().warn("the Damage relay on " + object.path() + " cannot take a hit");
    return false;
  }
  op->call(*relay, damage);
  return true;
}

std::vector<GameObject*> DamageRelays::within(Engine& engine, const Vec3& point, float radius) {
  std::vector<GameObject*> out;
  auto* physics = physics::PhysicsSystem::of(engine);
  if (!physics) return out;
  for (Collider* c : physics->overlapSphere(point, radius, physics::kAllLayers, true)) {
    GameObject& o = c->gameObject();
    // An object with several colliders turns up several times in the query, but is listed once.
    if (relayOn(o) && std::find(out.begin(), out.end(), &o) == out.end()) out.push_back(&o);
  }
  return out;
}

int DamageRelays::alertWithin(Engine& engine, const Vec3& point, float radius) {
  const auto relays = within(engine, point, radius);
  for (GameObject* o : relays) engine.sendMessage(*o, "setAlerted");
  return static_cast<int>(relays.size());
}

}  // namespace platform::fps
