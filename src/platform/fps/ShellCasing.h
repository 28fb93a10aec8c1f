#pragma once
// An ejected cartridge case: a pooled physics object that the weapon fills in and throws,
// that tumbles away from the gun, clinks once when it first lands and goes back to its pool
// after shellDuration seconds.
#include <string>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"

namespace platform::fps {

class PlayerCharacter;

class ShellCasing : public Component {
 public:
  // Filled in by the weapon before InitializeShell().
  Ref<GameObject> playerObj;
  bool dzAiming = false;
  Ref<Rigidbody> playerRB;
  Ref<Component> weapon;  // the weapon behaviour that ejected it
  Ref<Rigidbody> rigidbody;
  Ref<PlayerCharacter> FPSPlayerComponent;
  Ref<GameObject> weaponObj;
  int poolIndex = 0;
  int shellDuration = 5;
  float shellRotateUp = 0.25f;
  float shellRotateSide = 0.25f;
  std::string landSound = "shell";

  double ejectedAt = -1;
  bool landed = false;

  void InitializeShell();
  void fixedUpdate() override;
  void update() override;
  void onCollisionEnter(const Collision& collision) override;

  static void describe(TypeBuilder<ShellCasing>& t);

 private:
  bool detachPending_ = false;
};

}  // namespace platform::fps
