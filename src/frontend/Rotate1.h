#pragma once
// Turns its object backwards about its own forward axis at `speed` degrees per second.
#include "platform/engine/Engine.h"

class Rotate1 : public platform::Component {
 public:
  float speed = 0;

  void update() override { transform().rotate({0, 0, -speed * engine().time().deltaTime}, platform::Space::Self); }

  static void describe(platform::TypeBuilder<Rotate1>& t) { t.field("speed", &Rotate1::speed); }
};
