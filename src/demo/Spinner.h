#pragma once
// The demo scene's one behaviour: turns its object and writes a line to the debug log at
// every full turn, so a headless run shows the frame loop, timed calls and routines at work.
#include <limits>

#include "platform/engine/Engine.h"

namespace demo {

class Spinner : public platform::Component {
 public:
  float degreesPerSecond = 90;
  int turns = 0;

  void start() override { startRoutine("Announce"); }
  void update() override {
    angle_ += degreesPerSecond * engine().time().deltaTime;
    transform().setLocalEulerAngles({0, angle_, 0});
    if (turns < std::numeric_limits<int>::max() && angle_ >= 360.0f * (static_cast<float>(turns) + 1)) {
      ++turns;
      engine().log().debug("turn " + std::to_string(turns));
    }
  }
  platform::Routine Announce() {
    co_await platform::Seconds(0.5);
    engine().log().debug("demo running");
  }
  void Reverse() { degreesPerSecond = -degreesPerSecond; }

  static void describe(platform::TypeBuilder<Spinner>& t) {
    t.field("degreesPerSecond", &Spinner::degreesPerSecond).field("turns", &Spinner::turns);
    t.op("Reverse", &Spinner::Reverse).routine("Announce", &Spinner::Announce);
  }

 private:
  float angle_ = 0;
};

}  // namespace demo
