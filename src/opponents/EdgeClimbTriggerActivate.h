#pragma once
// Switches another trigger on the first time anything enters this one, and leaves it on.
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"

class EdgeClimbTriggerActivate : public platform::Component {
 public:
  platform::Ref<platform::BoxCollider> triggerToActivate;

  void onTriggerEnter(platform::Collider& other) override;

  static void describe(platform::TypeBuilder<EdgeClimbTriggerActivate>& t);
};
