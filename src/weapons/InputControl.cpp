/*
 * Turns the state of the on-screen joystick and buttons into the input fields that the
 * first-person framework reads. The fire and jump handlers only store a flag when the HUD calls
 * them, and update publishes those flags each frame together with movement and sprint. The
 * grenade, switch and pick-up handlers write their inherited fields directly. The slow-motion
 * window is opened by allowSlomoEffetct and closed by update, and start ties the player's reticle
 * to the pick-up prompt.
 */
#include "weapons/InputControl.h"

#include <cmath>

#include "core/GameManager.h"
#include "weapons/WeaponPickup.h"
#include "platform/engine/Format.h"

using namespace platform;

void InputControl::start() {
  // This lookup replaces whatever was linked before. If the object has no player component, update
  // stops at its second step.
  FPSPlayerComponent = gameObject().getComponent<fps::PlayerCharacter>();
  // The pick-ups in view are what the reticle reacts to.
  if (FPSPlayerComponent && !FPSPlayerComponent->usableProbe) FPSPlayerComponent->usableProbe = WeaponPickup::probe(engine());
  // The callback holds a bare this, so it may be called only while this component exists.
  if (FPSPlayerComponent)
    FPSPlayerComponent->onReticleChanged = [this](bool pickUp, const std::string& info) {
      ShowPickUpControls(pickUp, info);
    };
}

void InputControl::update() {
  // 1.
  canZoom = true;
  // 2.
  if (!FPSPlayerComponent || FPSPlayerComponent->restarting) {
    // Stops a held button from firing through a restart. canFire is kept, so fire resumes by
    // itself if the button is still down afterwards.
    fireHold = false;
    return;
  }
  // 3. The slow-motion window runs on real time, so it lasts as long whatever the time scale.
  if (canSlowMotion && engine().time().realtimeSinceStartup > slowMotionTime) {
    // Clearing the flag makes the test above fail on later frames, so the game status is checked
    // once per window.
    canSlowMotion = false;
    bulletTimePress = false;
    if (Vennik::GameManager::instance) Vennik::GameManager::instance->CheckGameStatus();
  }
  // 4.
  moveXButton = (rightHold != leftHold) ? (rightHold ? 1.0f : -1.0f) : 0.0f;
  // As with left and right, both directions held together give 0.
  moveYButton = (forwardHold != backHold) ? (forwardHold ? 1.0f : -1.0f) : 0.0f;
  // 5.
  const float h = Joystick ? Joystick->horizontal() : 0.0f;
  const float v = Joystick ? Joystick->vertical() : 0.0f;
  moveInput = Vec2(h, v);
  const float length = glm::length(moveInput);
  // The dead zone is radial and rescaled, so output grows from 0 at its edge without a jump. With
  // deadzone 0.2, a push of length 0.6 keeps its direction and gets length (0.6 - 0.2) / 0.8 =
  // 0.5.
  if (length < deadzone)
    moveInput = Vec2(0);
  else
    moveInput = moveInput / length * ((length - deadzone) / (1 - deadzone));
  // 6.
  sprintHold = v >= 0.75f || v <= -0.75f;
  // 7.
  fireHold = canFire;
  // Buttons and stick are summed: the right button (1) with the stick at -0.5 gives 0.5.
  moveX = moveXButton + moveInput.x;
  moveY = moveYButton + moveInput.y;
  jumpPress = canJump;
}

void InputControl::Fire_UI(bool fire) {
  // Only stored here, because update overwrites fireHold from canFire every frame.
  canFire = fire;
  shootButtonPressed = true;
}

void InputControl::Jump_UI(bool jump) { canJump = jump; }

void InputControl::Zoom_UI(bool zoom) {
  canZoom = zoom;
  zoomHold = !zoomHold;
  engine().log().debug("zoom, press " + format::text(zoomHold));
}

void InputControl::ThrowGrenades(bool value) { grenadeHold = value; }
void InputControl::SwitchWeapon(bool value) { selectNextPress = value; }

void InputControl::PickWeapon(bool value) {
  usePress = value;
  useHold = value;
}

void InputControl::enableJoystick(bool enable) {
  if (!Joystick) return;
  Joystick->setActivated(enable);
  if (enable)
    Joystick->enable();
  else
    Joystick->disable();
}

void InputControl::allowSlomoEffetct(bool allow, float forTime) {
  canSlowMotion = allow;
  // A deadline on the same real-time clock that update compares with: opened at 100 s for 3 s, the
  // window closes on the first update past 103 s.
  slowMotionTime = engine().time().realtimeSinceStartup + forTime;
  bulletTimePress = true;
}

void InputControl::ShowPickUpControls(bool canShow, const std::string& itemInfo) {
  if (ItemInfoTxt) ItemInfoTxt->setText(itemInfo);
  if (ItemPickUpObj) ItemPickUpObj->setActive(canShow);
}

void InputControl::describe(TypeBuilder<InputControl>& t) {
  describeFlags(t);
  t.field("FPSPlayerComponent", &InputControl::FPSPlayerComponent);
  // The flag is static, so it has no member pointer to register. The accessors ignore the
  // instance, and every InputControl shows the same value.
  t.property<bool>("shootButtonPressed", [](const InputControl&) { return shootButtonPressed; },
                   [](InputControl&, bool v) { shootButtonPressed = v; });
  t.field("Joystick", &InputControl::Joystick).field("canSlowMotion", &InputControl::canSlowMotion);
  t.field("slowMotionTime", &InputControl::slowMotionTime).field("canFire", &InputControl::canFire);
  t.field("canJump", &InputControl::canJump).field("canZoom", &InputControl::canZoom);
  t.field("ItemPickUpObj", &InputControl::ItemPickUpObj).field("ItemInfoTxt", &InputControl::ItemInfoTxt);
  t.op("Fire_UI", &InputControl::Fire_UI).op("Jump_UI", &InputControl::Jump_UI).op("Zoom_UI", &InputControl::Zoom_UI);
  t.op("ThrowGrenades", &InputControl::ThrowGrenades).op("SwitchWeapon", &InputControl::SwitchWeapon);
  t.op("PickWeapon", &InputControl::PickWeapon).op("enableJoystick", &InputControl::enableJoystick);
}
