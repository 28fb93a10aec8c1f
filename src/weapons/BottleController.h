#pragma once
// Marks a bottle prop and names its model. The bottle rules live in the weapon, so this
// component does nothing by itself; it keeps the scene's wiring readable.
#include "platform/engine/Engine.h"

class BottleController : public platform::Component {
 public:
  platform::Ref<platform::GameObject> bottleModel;

  static void describe(platform::TypeBuilder<BottleController>& t);
};
