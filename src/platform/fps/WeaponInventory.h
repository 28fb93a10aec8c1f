#pragma once
// The guns the player can hold, in slot order, and the switch between them: one weapon
// object is active at a time; selecting another takes a moment (switchTime) and tells the
// new weapon to initialise itself ("InitializeWeapon").
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/fps/FirearmState.h"

namespace platform::fps {

class WeaponInventory : public Component {
 public:
  std::vector<Ref<GameObject>> weaponOrder;  // slot order
  int currentWeapon = 0;
  Ref<GameObject> grenadeWeapon;
  int grenadeWeaponNumber = -1;
  int maxWeapons = 10;
  bool switching = false;
  float switchTime = 0.3f;
  bool offhandThrowActive = false;
  bool displayingGrenade = false;
  bool pullGrenadeState = false;
  bool grenadeThrown = false;
  double sprintSwitchTime = 0;
  Ref<GameObject> ammoUiObj;
  Color shadeColor{0.55f, 0.55f, 0.6f, 1};
  Ref<GameObject> sunLightObj;
  Color waterMuzzleFlashColor{0.2f, 0.3f, 0.5f, 1};

  void start() override;
  void update() override;

  FirearmState* weapon(int slot) const;
  FirearmState* current() const { return weapon(currentWeapon); }
  FirearmState* grenade() const { return grenadeWeapon ? grenadeWeapon->getComponent<FirearmState>() : nullptr; }
  int weaponCount() const;

  // The switch, as a routine that runs on whichever component starts it.
  Routine SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow);
  void selectNext();
  // Drops the weapon at `slot`: it is no longer carried; a pick-up template is left at the
  // player's feet when given.
  void dropWeapon(int slot, const Prefab& pickup);

  static void describe(TypeBuilder<WeaponInventory>& t);

 private:
  void activateOnly(int index);
  bool nextWasPressed_ = false;
};

}  // namespace platform::fps
