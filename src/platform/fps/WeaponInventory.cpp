#include "platform/fps/WeaponInventory.h"

#include "platform/fps/FpsInput.h"

namespace platform::fps {

FirearmState* WeaponInventory::weapon(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(weaponOrder.size()) || !weaponOrder[slot]) return nullptr;
  return weaponOrder[slot]->getComponent<FirearmState>();
}

int WeaponInventory::weaponCount() const {
  int n = 0;
  for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
    if (FirearmState* w = weapon(i); w && w->haveWeapon) ++n;
  return n;
}

void WeaponInventory::start() {
  for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
    if (FirearmState* w = weapon(i)) w->weaponNumber = i;
  activateOnly(currentWeapon);
}

void WeaponInventory::update() {
  // The next-weapon control acts once per press.
  auto* input = engine().world().findObjectOfType<FpsInput>();
  const bool pressed = input && input->selectNextPress;
  if (pressed && !nextWasPressed_ && !switching) selectNext();
  nextWasPressed_ = pressed;
}

void WeaponInventory::activateOnly(int index) {
  for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
    if (weaponOrder[i]) weaponOrder[i]->setActive(i == index);
}

Routine WeaponInventory::SelectWeapon(int index, bool, bool) {
  if (index < 0 || index >= static_cast<int>(weaponOrder.size())) co_return;
  switching = true;
  activateOnly(-1);
  co_await Seconds(switchTime);
  currentWeapon = index;
  activateOnly(index);
  if (weaponOrder[index]) engine().sendMessage(*weaponOrder[index], "InitializeWeapon");
  switching = false;
}

void WeaponInventory::selectNext() {
  const int n = static_cast<int>(weaponOrder.size());
  for (int step = 1; step < n; ++step) {
    const int i = (currentWeapon + step) % n;
    if (FirearmState* w = weapon(i); w && w->haveWeapon) {
      startRoutine(SelectWeapon(i, false, false), "SelectWeapon");
      return;
    }
  }
}

void WeaponInventory::dropWeapon(int slot, const Prefab& pickup) {
  FirearmState* w = weapon(slot);
  if (!w || !w->haveWeapon) return;
  w->haveWeapon = false;
  if (pickup) {
    const Vec3 at = transform().position() + transform().forward() * 1.0f;
    engine().instantiate(pickup, at, transform().rotation());
  }
  if (slot == currentWeapon) selectNext();
}

void WeaponInventory::describe(TypeBuilder<WeaponInventory>& t) {
  using W = WeaponInventory;
  t.field("weaponOrder", &W::weaponOrder).field("currentWeapon", &W::currentWeapon);
  t.field("grenadeWeapon", &W::grenadeWeapon).field("grenadeWeaponNumber", &W::grenadeWeaponNumber);
  t.field("maxWeapons", &W::maxWeapons).field("switching", &W::switching).field("switchTime", &W::switchTime);
  t.field("offhandThrowActive", &W::offhandThrowActive).field("displayingGrenade", &W::displayingGrenade);
  t.field("pullGrenadeState", &W::pullGrenadeState).field("grenadeThrown", &W::grenadeThrown);
  t.field("sprintSwitchTime", &W::sprintSwitchTime).field("ammoUiObj", &W::ammoUiObj);
  t.field("shadeColor", &W::shadeColor).field("sunLightObj", &W::sunLightObj);
  t.field("waterMuzzleFlashColor", &W::waterMuzzleFlashColor);
  t.op("selectNext", &W::selectNext);
}

}  // namespace platform::fps
