/*
 * Enables the referenced box collider on entry, whatever came in; later entries only repeat it,
 * and an unset reference is ignored.
 */
#include "opponents/EdgeClimbTriggerActivate.h"

using namespace platform;

void EdgeClimbTriggerActivate::onTriggerEnter(Collider&) {
  if (triggerToActivate) triggerToActivate->setEnabled(true);
}

void EdgeClimbTriggerActivate::describe(TypeBuilder<EdgeClimbTriggerActivate>& t) {
  t.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}
