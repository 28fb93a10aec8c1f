#pragma once
// The main camera's side of the player: which player and which weapon-inventory object it
// carries, whether it looks from behind the player (third person) and whether the player is
// turning it by hand, and the lens the sights zoom with. The touch game always looks in
// first person; the third-person values exist for the weapon's sake and stay off unless a
// scene or script sets them.
#include "platform/engine/Engine.h"

namespace platform::fps {

class CameraMotion : public Component {
 public:
  Ref<GameObject> playerObj;   // the player (found above the camera when not set)
  Ref<GameObject> weaponObj;   // the weapon inventory (found below the camera when not set)
  bool thirdPersonActive = false;
  bool rotating = false;       // the player turns the camera around the body: no firing
  float thirdPersonDistance = 0;
  float fieldOfView = 65;      // degrees; the sights move it towards a weapon's zoom value
  float defaultFieldOfView = 65;
  float nearClipPlane = 0.05f;
  Ref<Component> lens;         // the object's camera component, when it has one

  void awake() override;
  // Moves the lens (and the scene camera's, when there is one).
  void setFieldOfView(float degrees);

  static void describe(TypeBuilder<CameraMotion>& t);
};

}  // namespace platform::fps
