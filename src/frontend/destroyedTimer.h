#pragma once
// Removes its object a set time after the object starts.
#include "platform/engine/Engine.h"

class destroyedTimer : public platform::Component {
 public:
  float _timeToDestroy = 2;

  void start() override { engine().destroy(&gameObject(), _timeToDestroy); }

  static void describe(platform::TypeBuilder<destroyedTimer>& t) { t.field("_timeToDestroy", &destroyedTimer::_timeToDestroy); }
};
