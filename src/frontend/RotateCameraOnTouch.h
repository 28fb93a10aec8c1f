#pragma once
// Turns the camera about the vertical as a finger drags across the screen (a full-width drag
// from where the touch began is half a turn), and otherwise keeps it facing its target. The
// points are screen positions of the finger: where the touch began, and where it last moved.
#include "platform/engine/Engine.h"

class RotateCameraOnTouch : public platform::Component {
 public:
  platform::Vec3 FirstPoint{0}, SecondPoint{0}, ThirdPoint{0};
  float xAngle = 0, yAngle = 0, zAngle = 0;
  float xAngleTemp = 0, yAngleTemp = 0, zAngleTemp = 0;
  platform::Ref<platform::GameObject> lookAtTarget;

  void start() override;
  void update() override;

  static void describe(platform::TypeBuilder<RotateCameraOnTouch>& t);

 private:
  bool touching_ = false;
  platform::Vec3 lastPoint_{0};  // where the finger was on the frame before
};
