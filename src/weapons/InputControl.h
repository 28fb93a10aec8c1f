#pragma once
// The player's intentions, read by the first-person framework and the weapon, written by
// the on-screen controls: the movement joystick and the fire, jump, aim, grenade, switch and
// pick-up buttons. Also runs the slow-motion window after the last needed kill and the
// pick-up prompt.
#include <string>

#include "platform/controls/VirtualControl.h"
#include "platform/fps/FpsInput.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/ui/Text.h"

class InputControl : public platform::fps::FpsInput {
 public:
  platform::Ref<platform::fps::PlayerCharacter> FPSPlayerComponent;
  static inline bool shootButtonPressed = false;
  platform::Ref<platform::controls::VirtualControl> Joystick;
  bool canSlowMotion = false;
  double slowMotionTime = 0;
  bool canFire = false;
  bool canJump = false;
  bool canZoom = true;
  platform::Ref<platform::GameObject> ItemPickUpObj;
  platform::Ref<platform::ui::Text> ItemInfoTxt;

  void start() override;
  void update() override;

  // HUD controls: a hold control passes true when pressed and false when released.
  void Fire_UI(bool fire);
  void Jump_UI(bool jump);
  void Zoom_UI(bool zoom);
  void ThrowGrenades(bool value);
  void SwitchWeapon(bool value);
  void PickWeapon(bool value);

  void enableJoystick(bool enable);
  void allowSlomoEffetct(bool allow, float forTime);
  void ShowPickUpControls(bool canShow, const std::string& itemInfo);

  static void describe(platform::TypeBuilder<InputControl>& t);
};
