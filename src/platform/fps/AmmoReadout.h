#pragma once
// A magazine / reserve counter on the HUD. The weapon in hand writes the counts and whether
// magazines are shown; the readout writes its text and places itself by the applied offsets
// (weapons without ammunition push it aside).
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace platform::fps {

class AmmoReadout : public Component {
 public:
  Ref<ui::Text> text;  // found on the object when not set
  int bulletsLeft = 0;
  int ammo = 0;
  bool showMags = true;
  float horizontalOffset = 0, verticalOffset = 0;        // configured
  float horizontalOffsetAmt = 0, verticalOffsetAmt = 0;  // applied

  void awake() override;
  void lateUpdate() override;

  static void describe(TypeBuilder<AmmoReadout>& t);

 private:
  Vec2 basePosition_{0};
};

}  // namespace platform::fps
