#pragma once
// Walking, sprinting, jumping and falling for the player: an upright capsule moved by casts
// against the world (sliding along walls, stepping onto the ground), driven by the
// FpsInput's axes and flags. The flags the weapon reads are kept honestly; the ones the
// touch controls can never bring about (prone, crouch, swimming, climbing) stay false.
#include "platform/engine/Engine.h"
#include "platform/fps/FpsInput.h"
#include "platform/physics/Collider.h"

namespace platform::fps {

class PlayerMotor : public Component {
 public:
  float walkSpeed = 4.0f;
  float sprintSpeed = 7.0f;
  float jumpSpeed = 4.5f;
  float gravity = 18.0f;
  uint32_t collisionMask = 0xFFFFFFFFu & ~(1u << 8) & ~(1u << 2);  // not the player, not ignore-raycast

  // What the weapon and the camera read.
  float inputX = 0, inputY = 0;  // sideways and forward movement input
  Ref<GameObject> bodyModelObj;
  bool hideWeapon = false;
  bool sprintActive = false;
  bool sprintReload = false;  // reloading while sprinting allowed
  bool cancelSprint = false;
  bool moving = false;
  bool prone = false;
  bool proneRisen = false;
  bool crouched = false;
  bool grounded = false;
  bool jumping = false;
  float fallingDistance = 0;
  bool sprintForwardOnly = true;
  float midPos = 0.9f;              // mid camera height
  float standingCamHeight = 1.6f;
  bool holdingBreath = false;       // under water
  bool lowerGunForClimb = false;
  bool lowerGunForSwim = false;
  bool holdingObject = false;
  bool canRun = true;
  float playerHeightMod = 1.0f;
  Ref<CapsuleCollider> capsule;
  Vec3 velocity{0};

  void awake() override;
  void fixedUpdate() override;

  static void describe(TypeBuilder<PlayerMotor>& t);

 private:
  void slide(Vec3 move);
  bool groundProbe(float maxDrop, float& groundY) const;
  float highestY_ = 0;
  bool jumpWasPressed_ = false;
};

}  // namespace platform::fps
