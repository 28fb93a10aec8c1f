/*
 * Collects the tagged pads once at start, then moves whatever enters the trigger to the matching
 * pad.
 */
#include "frontend/APETeleport.h"

#include "platform/physics/Collider.h"

using namespace platform;

void APETeleport::start() {
  for (GameObject* o : engine().world().findGameObjectsWithTag("TeleportObj"))
    if (auto* pad = o->getComponent<APETeleport>()) teleports_.push_back(pad);
}

void APETeleport::onTriggerEnter(Collider& other) {
  if (targetID < 0) return;
  // What carries the collider moves: its body's object when it has one.
  GameObject& traveller = other.attachedRigidbody() ? other.attachedRigidbody()->gameObject() : other.gameObject();
  // The loop does not stop at a match: if two pads share the ID, the later one in the list decides
  // the final position.
  for (const auto& pad : teleports_)
    if (pad && pad->teleportID == targetID) traveller.transform().setPosition(pad->transform().position() + Vec3(0, 2, 0));
}
