#pragma once
// Moves the horse over the ground as its animator's state would carry it: a gallop in
// "Run", a walk backwards in "Back", standing otherwise, and turning on the spot or on the
// move while "TurnRight" or "TurnLeft" is set. The body is a lying capsule cast against the
// world before every step, so walls and rocks stop the horse (it slides along them) instead
// of letting it through; the jump control makes it leap from the ground.
#include <cstdint>

#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"

class HorseMotion : public platform::Component {
 public:
  platform::Ref<platform::Animator> animator;
  float gallopSpeed = 9;      // metres per second in "Run"
  float walkBackSpeed = 1.6f; // in "Back"
  float turnSpeed = 75;       // degrees per second while a turn flag is set
  float acceleration = 12;    // metres per second squared towards the state's speed
  float bodyRadius = 0.45f;   // the capsule round the barrel
  float bodyLength = 2.2f;    // chest to rump, capsule ends included
  float bodyHeight = 1.15f;   // of the capsule's axis above the hooves
  float jumpSpeed = 4.5f;
  float gravity = 18;
  uint32_t collisionMask = ~((1u << 2) | (1u << 8) | (1u << 9));  // not ignore-raycast, player, horse
  float speed = 0;            // signed, along the horse's forward
  bool grounded = true;

  void fixedUpdate() override;
  // The riding HUD's jump button (a hold control: true when pressed).
  void Jump(bool pressed);
  // The rider got off: the horse stands where it is, whatever pace its animator is still
  // easing out of, until it is next told to run or back.
  void Halt();

  static void describe(platform::TypeBuilder<HorseMotion>& t);

 private:
  float stateSpeed() const;
  bool blocked(const platform::Quat& rotation) const;
  void slide(platform::Vec3 move);
  void settle(float dt);
  float verticalSpeed_ = 0;
  bool halted_ = false;
};
