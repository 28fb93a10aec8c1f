#pragma once
// The earlier menu's gun choice: stores which of its three guns was picked.
#include "platform/engine/Engine.h"

class SelectGun : public platform::Component {
 public:
  void SelectGunButton(int any);
  static void describe(platform::TypeBuilder<SelectGun>& t) { t.op("SelectGunButton", &SelectGun::SelectGunButton); }
};
