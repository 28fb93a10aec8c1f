/*
 * Translates joystick values into four animator flags. Values reach steer() from onAxesUpdated()
 * and, during a drag, from update(). The flags stay in the animator between calls, so each call
 * changes only those its values decide.
 */
#include "weapons/HorseJoystick.h"

#include "core/Store.h"

using namespace platform;

void HorseJoystick::clearSteering(Animator& animator) {
  for (const char* flag : {"Run", "Back", "TurnRight", "TurnLeft"}) animator.SetBool(flag, false);
}

void HorseJoystick::update() {
  if (isDragged()) steer(horizontal(), vertical());
}

void HorseJoystick::steer(float h, float v) {
  Animator* animator = HorseRider ? HorseRider->getComponent<Animator>() : nullptr;
  if (!animator) return;
  // 1.
  if (v > 0) {
    animator->SetBool("Run", true);
    animator->SetBool("Back", false);
    animator->SetBool("TurnRight", false);
  }
  // 2.
  if (v < 0) {
    animator->SetBool("Run", false);
    animator->SetBool("Back", true);
  }
  // 3.
  if (h > 0.5f) {
    // Only more than half a deflection turns: h = 0.6 sets TurnRight, while exactly 0.5 leaves
    // both turn flags to the other steps.
    animator->SetBool("TurnRight", true);
    animator->SetBool("TurnLeft", false);
  }
  // 4.
  if (h < -0.5f) {
    animator->SetBool("TurnRight", false);
    animator->SetBool("TurnLeft", true);
  }
  // 5.
  Vennik::Store store = Vennik::Store::of(engine());
  if ((h == 0 && v == 0) || store.get(Vennik::keys::StopRide) == 1) {
    // Comes last so that it overrides the steps above: with v = 1 and StopRide at 1, Run is set
    // and then cleared again in the same call.
    clearSteering(*animator);
    // A synced write per release is wasted when the key is 0 already.
    if (store.get(Vennik::keys::StopRide) != 0) store.set(Vennik::keys::StopRide, 0);
  }
}

void HorseJoystick::describe(TypeBuilder<HorseJoystick>& t) { t.field("HorseRider", &HorseJoystick::HorseRider); }
