#pragma once
// Riding the horse: the ride button mounts it (the first-person camera, body and weapons go
// into the horse's holders and hide, the riding HUD shows), the dismount control reverses
// that, sets the commando down at the horse's side and runs the look-control hint for a
// moment. The steering itself is the horse joystick's (HorseJoystick).
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"

class HorseController : public platform::Component {
 public:
  platform::Ref<platform::GameObject> fpsCanvas;       // the on-foot HUD
  platform::Ref<platform::GameObject> HorseCamera;
  platform::Ref<platform::GameObject> HorseControlls;  // the riding HUD: joystick and dismount
  platform::Ref<platform::GameObject> rideButton;
  platform::Ref<platform::GameObject> jumpButton;
  platform::Ref<platform::GameObject> fpsMainCam;  // holders on the horse
  platform::Ref<platform::GameObject> fpsPlayer;
  platform::Ref<platform::GameObject> fpsWeapons;
  platform::Ref<platform::GameObject> horseRider;  // the figure in the saddle
  platform::Ref<platform::GameObject> HorseModel;  // carries the steered animator
  platform::Ref<platform::ui::Image> mouseLookImg;
  platform::Ref<platform::GameObject> miniPlayerCam;
  platform::Ref<platform::GameObject> miniHorseCam;
  static inline bool horseSelect = false;

  // A level starts on foot, whatever the last one was left at.
  void awake() override { horseSelect = false; }
  void HorseControlsEnable();
  void HorseControlsDisable();
  platform::Routine imageFade();

  static void describe(platform::TypeBuilder<HorseController>& t);

 private:
  static void setFirstChildActive(platform::GameObject* holder, bool active);
};
