#pragma once
// Turns its object about the vertical at 100 degrees per second of game time, keeping the
// tilt it started with.
#include "platform/engine/Engine.h"

class Rotate : public platform::Component {
 public:
  platform::Vec3 angle{0};

  void start() override { angle = transform().eulerAngles(); }
  void update() override {
    angle.y += engine().time().deltaTime * 100;
    transform().setEulerAngles(angle);
  }

  static void describe(platform::TypeBuilder<Rotate>& t) { t.field("angle", &Rotate::angle); }
};
