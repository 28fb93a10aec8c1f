#pragma once
// The guns the player can hold, in slot order, and the switch between them: one weapon
// object is active at a time; selecting another takes a moment (switchTime) and tells the
// new weapon to initialise itself ("InitializeWeapon"). The grenade is a weapon of its own
// outside the slots (number grenadeWeaponNumber): the grenade button pulls it as an off-hand
// throw and the previous weapon comes back once it is thrown.
//
// Every weapon object that is active in the scene sets itself up in the first frame, carried
// or not; at the end of that frame only the weapon in hand stays out.
#include <vector>

#include "platform/engine/CachedFind.h"
#include "platform/engine/Engine.h"
#include "platform/fps/FirearmState.h"

namespace platform::fps {

class FpsInput;

class WeaponInventory : public Component {
 public:
  std::vector<Ref<GameObject>> weaponOrder;  // slot order
  int currentWeapon = 0;
  Ref<GameObject> grenadeWeapon;
  int grenadeWeaponNumber = -1;  // -1: the slot after the last
  int maxWeapons = 10;
  bool switching = false;
  float switchTime = 0.3f;
  float offhandReturnDelay = 0.45f;  // after the throw leaves the hand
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
  void lateUpdate() override;

  // The weapon object of a slot, the grenade for grenadeWeaponNumber, else null.
  GameObject* objectAt(int index) const;
  FirearmState* weapon(int slot) const;
  FirearmState* current() const { return weapon(currentWeapon); }
  // The weapon in hand, which during an off-hand throw is the grenade.
  FirearmState* active() const;
  FirearmState* grenade() const { return grenadeWeapon ? grenadeWeapon->getComponent<FirearmState>() : nullptr; }
  int weaponCount() const;  // carried weapons

  // The switch, as a routine that runs on whichever component starts it.
  Routine SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow);
  void selectNext();
  // Drops the weapon at `slot`: it is no longer carried; a pick-up template is left at the
  // player's feet when given.
  void dropWeapon(int slot, const Prefab& pickup);

  static void describe(TypeBuilder<WeaponInventory>& t);

 private:
  void activateOnly(int index);
  void unhide();
  Routine InitialSelection();
  Routine ReturnFromThrow();
  bool nextWasPressed_ = false;
  CachedFind<FpsInput> input_;
  bool grenadeWasHeld_ = false;
  bool selectAtLoad_ = false;
  int activeIndex_ = 0;
  int weaponBeforeThrow_ = 0;
};

}  // namespace platform::fps
