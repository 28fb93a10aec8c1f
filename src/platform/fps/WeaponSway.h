#pragma once
// The weapon lagging behind the view: turning swings the weapon-inventory object a little
// the other way, and each shot's roll kick (the weapon's randZkick) tips it and settles.
#include "platform/engine/Engine.h"

namespace platform::fps {

class WeaponInventory;

class WeaponSway : public Component {
 public:
  float swayDegrees = 2.5f;   // at full look speed
  float settleSpeed = 10;     // 1/s
  float rollSettleSpeed = 8;  // 1/s
  Ref<WeaponInventory> inventory;

  void start() override;
  void update() override;

  static void describe(TypeBuilder<WeaponSway>& t);

 private:
  Vec3 angles_{0};
  float roll_ = 0;
  float lastKick_ = 0;
};

}  // namespace platform::fps
