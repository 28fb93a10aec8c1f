#pragma once
// Dead-zone aiming's pivot: with dead-zone aiming the weapon turns inside a window of the
// screen before the view follows. Touch controls never enable it, so its zoom stays off.
#include "platform/engine/Engine.h"

namespace platform::fps {

class AimPivot : public Component {
 public:
  bool deadzoneZooming = false;  // the dead-zone zoom is active

  static void describe(TypeBuilder<AimPivot>& t) { t.field("deadzoneZooming", &AimPivot::deadzoneZooming); }
};

}  // namespace platform::fps
