#pragma once
// Spins a helicopter's two rotors by a fixed number of degrees every frame (not every
// second): the faster the frame rate, the faster they turn.
#include "platform/engine/Engine.h"

class HelicopterWingsRotation : public platform::Component {
 public:
  platform::Ref<platform::GameObject> HeliCopterWing1;
  platform::Ref<platform::GameObject> HeliCopterWing2;
  int yAxisSpeed = 100;
  int xAxisSpeed = 100;

  void update() override {
    if (HeliCopterWing1) HeliCopterWing1->transform().rotate({0, 0, static_cast<float>(yAxisSpeed)}, platform::Space::Self);
    if (HeliCopterWing2) HeliCopterWing2->transform().rotate({static_cast<float>(xAxisSpeed), 0, 0}, platform::Space::Self);
  }

  static void describe(platform::TypeBuilder<HelicopterWingsRotation>& t) {
    t.field("HeliCopterWing1", &HelicopterWingsRotation::HeliCopterWing1);
    t.field("HeliCopterWing2", &HelicopterWingsRotation::HeliCopterWing2);
    t.field("yAxisSpeed", &HelicopterWingsRotation::yAxisSpeed).field("xAxisSpeed", &HelicopterWingsRotation::xAxisSpeed);
  }
};
