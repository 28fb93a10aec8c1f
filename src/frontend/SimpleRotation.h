#pragma once
// Turns its object backwards about its own up axis at `speed` degrees per second.
#include "platform/engine/Engine.h"

class SimpleRotation : public platform::Component {
 public:
  float speed = 0;

  void update() override { transform().rotate({0, -speed * engine().time().deltaTime, 0}, platform::Space::Self); }

  static void describe(platform::TypeBuilder<SimpleRotation>& t) { t.field("speed", &SimpleRotation::speed); }
};
