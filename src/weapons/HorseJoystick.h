#pragma once
// The drag joystick of the riding HUD: a joystick of the controls package that also steers
// the horse, turning each value it sends to its axes into the horse animator's "Run",
// "Back", "TurnRight" and "TurnLeft". A dismount leaves the stored StopRide at 1, and the
// joystick's next values then clear all four, so a ride never starts with an old gallop.
// While held, the knob sends its values every frame, as a finger on glass never keeps still:
// a knob held since before the clearing (a key kept down, a thumb resting) steers again a
// frame later.
#include "platform/anim/Animator.h"
#include "platform/controls/VirtualControl.h"

class HorseJoystick : public platform::controls::VirtualControl {
 public:
  platform::Ref<platform::GameObject> HorseRider;  // its animator gets the steering

  // One update of the axes: h and v as sent, right and up positive, in -1..1.
  void steer(float h, float v);
  static void clearSteering(platform::Animator& animator);

  void update() override;

  static void describe(platform::TypeBuilder<HorseJoystick>& t);

 protected:
  void onAxesUpdated(platform::Vec2 axes) override { steer(axes.x, axes.y); }
};
