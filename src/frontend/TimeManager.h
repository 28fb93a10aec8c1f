#pragma once
// Slow motion on the Space key: held, the game runs at `slowdownFactor` with a physics step
// to match; released, the time scale climbs back to 1 over `slowdownLength` seconds of real
// time. A pause set elsewhere (time scale 0) is undone the same way.
#include "platform/engine/Engine.h"

class TimeManager : public platform::Component {
 public:
  float slowdownFactor = 0.25f;
  float slowdownLength = 2;

  void update() override;

  static void describe(platform::TypeBuilder<TimeManager>& t) {
    t.field("slowdownFactor", &TimeManager::slowdownFactor).field("slowdownLength", &TimeManager::slowdownLength);
  }
};
