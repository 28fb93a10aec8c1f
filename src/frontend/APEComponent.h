#pragma once
// Marks an effect object with a number that teleports and effect scripts can look for.
#include "platform/engine/Engine.h"

class APEComponent : public platform::Component {
 public:
  int ID = -1;

  static void describe(platform::TypeBuilder<APEComponent>& t) { t.field("ID", &APEComponent::ID); }
};
