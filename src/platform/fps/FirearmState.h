#pragma once
// What the weapon inventory and the gun HUD need to know of any gun: whether it is carried
// and its ammunition. The game's weapon behaviour builds on it.
#include "platform/engine/Engine.h"

namespace platform::fps {

class FirearmState : public Component {
 public:
  bool haveWeapon = false;  // carried
  int bulletsLeft = 0;      // rounds in the magazine
  int ammo = 0;             // reserve rounds
  int maxAmmo = 0;          // reserve capacity
  int bulletsPerClip = 0;
  int weaponNumber = 0;     // position in the inventory

  template <class T>
  static void describeState(TypeBuilder<T>& t) {
    t.field("haveWeapon", &FirearmState::haveWeapon).field("bulletsLeft", &FirearmState::bulletsLeft);
    t.field("ammo", &FirearmState::ammo).field("maxAmmo", &FirearmState::maxAmmo);
    t.field("bulletsPerClip", &FirearmState::bulletsPerClip).field("weaponNumber", &FirearmState::weaponNumber);
  }
  static void describe(TypeBuilder<FirearmState>& t) { describeState(t); }
};

}  // namespace platform::fps
