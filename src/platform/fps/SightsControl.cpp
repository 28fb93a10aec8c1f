/*
 * Blends the view and the weapon between hip, sprint and aimed poses. Each frame update first
 * decides whether the player is zoomed and stores that in PlayerCharacter, then eases the field of
 * view, sets the look sensitivity, works out sway and bob, and finally moves the inventory's
 * transform towards the resulting pose. One easing factor serves all the blends, so they keep pace
 * with each other.
 */
#include "platform/fps/SightsControl.h"

#include <algorithm>
#include <cmath>

#include "platform/fps/CameraMotion.h"
#include "platform/fps/LookControl.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerMotor.h"
#include "platform/fps/WeaponInventory.h"

namespace platform::fps {

void SightsControl::start() {
  if (!cameraMotion) cameraMotion = gameObject().getComponentInChildren<CameraMotion>(true);
  if (!inventory) inventory = gameObject().getComponentInChildren<WeaponInventory>(true);
  // The weapon poses are offsets from this place, so it is read before update starts moving the
  // inventory.
  if (inventory) restPosition_ = inventory->transform().localPosition();
}

void SightsControl::update() {
  const Time& time = engine().time();
  const float dt = time.deltaTime;
  // Paused time leaves the zoom and the pose as they are.
  if (dt <= 0) return;
  auto* pc = gameObject().getComponent<PlayerCharacter>();
  auto* motor = gameObject().getComponent<PlayerMotor>();
  auto* look = gameObject().getComponent<LookControl>();
  FirearmState* weapon = inventory ? inventory->active() : nullptr;
  // Exponential easing covers the same ground at any frame rate: with zoomSpeed 10, one frame of
  // 0.02 closes about 18% of the gap, and two frames of 0.01 together do the same.
  const float k = 1 - std::exp(-zoomSpeed * dt);

  // Zoom follows the aim button while the weapon allows it; a reload or a sprint drops it.
  if (pc) {
    const bool wants = pc->input && pc->input->zoomHold;
    const bool sprinting = motor && motor->sprintActive && motor->moving;
    // Worked out afresh each frame, so a reload, sprint or weapon switch just suspends the zoom;
    // it returns if the button is still held.
    pc->zoomed = wants && weapon && weapon->canZoom && !reloading && !sprinting && !pc->dead &&
                 !(inventory && inventory->switching);
  }
  const bool zoomed = pc && pc->zoomed;
  if (cameraMotion) {
    const float target = zoomed && weapon ? weapon->zoomFOV : cameraMotion->defaultFieldOfView;
    cameraMotion->setFieldOfView(cameraMotion->fieldOfView + (target - cameraMotion->fieldOfView) * k);
  }
  // Computed from sensitivityAmt rather than from the current value, so the zoom factor does not
  // build up frame after frame.
  if (look) look->sensitivity = look->sensitivityAmt * (zoomed && weapon ? weapon->zoomSensitivity : 1.0f);

  // Sway from turning, bob from walking.
  const float turn = look ? std::clamp(look->pointer.x * 0.1f, -1.0f, 1.0f) : 0.0f;
  sideSway += (turn - sideSway) * k;
  const bool walking = motor && motor->moving && motor->grounded;
  const bool sprinting = walking && motor->sprintActive;
  const float bobScale = weapon ? (sprinting ? weapon->sprintBobAmountX : weapon->walkBobAmountX) : 1.0f;
  // The phase stands still when the player does, so the bob resumes where it stopped, while
  // dampedBobX eases back to 0.
  if (walking) bobPhase_ += dt * bobSpeed * (sprinting ? 1.5f : 1.0f);
  const float bobX = walking ? std::sin(bobPhase_) * bobScale : 0.0f;
  dampedBobX += (bobX - dampedBobX) * k;

  // Without a weapon the view, sensitivity and sway above are still updated; there is just no pose
  // to move to.
  if (!inventory || !weapon) return;
  Vec3 pose{weapon->weaponUnzoomXPosition, weapon->weaponUnzoomYPosition, weapon->weaponUnzoomZPosition};
  if (zoomed) pose = {weapon->weaponZoomXPosition, weapon->weaponZoomYPosition, weapon->weaponZoomZPosition};
  else if (sprinting) pose = {weapon->weaponSprintXPosition, weapon->weaponSprintYPosition, weapon->weaponSprintZPosition};
  // The absolute cosine dips the weapon twice for each full side-to-side swing, lowest as it
  // crosses the middle.
  const float bobY = walking ? std::abs(std::cos(bobPhase_)) * bobAmount * 0.5f : 0.0f;
  // Aiming cuts the sideways bob to a fifth, and climbOffset raises or lowers the weapon in any
  // pose.
  const Vec3 target = restPosition_ + pose + Vec3(dampedBobX * bobAmount * (zoomed ? 0.2f : 1.0f), climbOffset - bobY, 0);
  Transform& t = inventory->transform();
  t.setLocalPosition(t.localPosition() + (target - t.localPosition()) * k);
}

void SightsControl::describe(TypeBuilder<SightsControl>& t) {
  using S = SightsControl;
  t.field("reloading", &S::reloading).field("climbOffset", &S::climbOffset);
  t.field("sideSway", &S::sideSway).field("dampedBobX", &S::dampedBobX);
  t.field("zoomSpeed", &S::zoomSpeed).field("bobSpeed", &S::bobSpeed).field("bobAmount", &S::bobAmount);
  t.field("cameraMotion", &S::cameraMotion).field("inventory", &S::inventory);
}

}  // namespace platform::fps
