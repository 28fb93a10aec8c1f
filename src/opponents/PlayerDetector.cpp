/*
 * Looks up the soldier above it at start unless one is already assigned, and alerts it when a
 * "Player" collider enters, unless it is alert already.
 */
#include "opponents/PlayerDetector.h"

#include "opponents/TerroristAI.h"
#include "platform/physics/Collider.h"

using namespace platform;

void PlayerDetector::start() {
  if (!_parent) _parent = gameObject().getComponentInParent<TerroristAI>();
}

void PlayerDetector::onTriggerEnter(Collider& other) {
  if (other.gameObject().compareTag("Player") && _parent && !_parent->getAlert()) _parent->setAlert();
}

void PlayerDetector::describe(TypeBuilder<PlayerDetector>& t) { t.field("_parent", &PlayerDetector::_parent); }
