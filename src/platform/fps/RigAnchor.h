#pragma once
// The root of a first-person rig that something else may carry (a vehicle's seat, a
// horse's saddle): it stays where the body it holds stands, so whoever moves or re-parents
// the rig by its root moves the body, its camera and its weapons with it.
#include "platform/engine/Engine.h"

namespace platform::fps {

class RigAnchor : public Component {
 public:
  Ref<GameObject> body;  // the walking body; its first child when not set

  void lateUpdate() override;
  // Puts the rig's root where the body stands and the body at the root, leaving the body's
  // world pose as it was.
  void gather();

  static void describe(TypeBuilder<RigAnchor>& t) { t.field("body", &RigAnchor::body).op("gather", &RigAnchor::gather); }
};

}  // namespace platform::fps
