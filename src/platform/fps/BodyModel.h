#pragma once
// The player's visible body for third person, with the weapon model it holds. Shells are
// ejected from that weapon model when the camera is behind the player.
#include "platform/engine/Engine.h"

namespace platform::fps {

class BodyModel : public Component {
 public:
  Ref<GameObject> weaponMesh;  // the weapon model in the body's hands

  static void describe(TypeBuilder<BodyModel>& t) { t.field("weaponMesh", &BodyModel::weaponMesh); }
};

}  // namespace platform::fps
