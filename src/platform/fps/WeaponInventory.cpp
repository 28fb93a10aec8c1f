/*
 * Keeps one weapon object out at a time and runs the switch between them. Input presses seen in
 * update start SelectWeapon, which empties the hand, waits, brings the new object out and sends it
 * InitializeWeapon. currentWeapon remembers the slot and activeIndex_ what is really out, so the
 * two differ during a switch or a grenade throw. The switching and offhandThrowActive flags make
 * update ignore further presses until the running change has ended.
 */
#include "platform/fps/WeaponInventory.h"

#include "platform/fps/FpsInput.h"
#include "platform/fps/PlayerMotor.h"

namespace platform::fps {

GameObject* WeaponInventory::objectAt(int index) const {
  // Tested before the range check, because the default grenade number equals the slot count: with
  // three slots it is 3, which the next line would turn away.
  if (index == grenadeWeaponNumber && grenadeWeapon) return grenadeWeapon.get();
  if (index < 0 || index >= static_cast<int>(weaponOrder.size())) return nullptr;
  return weaponOrder[index].get();
}

FirearmState* WeaponInventory::weapon(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(weaponOrder.size()) || !weaponOrder[slot]) return nullptr;
  return weaponOrder[slot]->getComponent<FirearmState>();
}

FirearmState* WeaponInventory::active() const {
  // Between weapons activeIndex_ is -1, so callers get null until the new weapon is out.
  GameObject* o = objectAt(activeIndex_);
  return o ? o->getComponent<FirearmState>() : nullptr;
}

int WeaponInventory::weaponCount() const {
  int n = 0;
  for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
    if (FirearmState* w = weapon(i); w && w->haveWeapon) ++n;
  return n;
}

void WeaponInventory::start() {
  // Settled first, since activateOnly and SelectWeapon compare indices with this number.
  if (grenadeWeaponNumber < 0) grenadeWeaponNumber = static_cast<int>(weaponOrder.size());
  for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
    if (FirearmState* w = weapon(i)) w->weaponNumber = i;
  if (FirearmState* g = grenade()) g->weaponNumber = grenadeWeaponNumber;
  activeIndex_ = currentWeapon;
  selectAtLoad_ = true;
}

void WeaponInventory::lateUpdate() {
  // The flag set by start lets this body run once; later frames return here.
  if (!selectAtLoad_) return;
  selectAtLoad_ = false;
  unhide();
  activateOnly(currentWeapon);
  startRoutine(InitialSelection(), "SelectWeapon");
}

// The weapon in hand at load is selected like any other once its set-up has run.
Routine WeaponInventory::InitialSelection() {
  // lateUpdate has already put the object out, so after this wait only the message is left to
  // send.
  co_await NextFrame();
  if (GameObject* o = objectAt(currentWeapon)) {
    switching = true;
    engine().sendMessage(*o, "InitializeWeapon");
    switching = false;
  }
}

void WeaponInventory::update() {
  auto* input = input_.get(engine().world());
  // The next-weapon control acts once per press.
  const bool pressed = input && input->selectNextPress;
  if (pressed && !nextWasPressed_ && !switching && !offhandThrowActive) selectNext();
  // Stored even when the press was refused: a button held through a switch does nothing when the
  // switch ends, and must be let go first.
  nextWasPressed_ = pressed;

  // The grenade button pulls the grenade out of turn; the weapon in hand comes back after.
  const bool grenadeHeld = input && input->grenadeHold;
  FirearmState* g = grenade();
  if (grenadeHeld && !grenadeWasHeld_ && !switching && !offhandThrowActive && g && g->haveWeapon && g->ammo > 0) {
    // SelectWeapon leaves currentWeapon alone for the grenade, and this copy tells ReturnFromThrow
    // which slot to bring back.
    weaponBeforeThrow_ = currentWeapon;
    offhandThrowActive = true;
    pullGrenadeState = true;
    grenadeThrown = false;
    startRoutine(SelectWeapon(grenadeWeaponNumber, true, false), "SelectWeapon");
  }
  grenadeWasHeld_ = grenadeHeld;
  if (offhandThrowActive && grenadeThrown) startRoutine(ReturnFromThrow(), "ReturnFromThrow");
}

Routine WeaponInventory::ReturnFromThrow() {
  // Cleared before the first wait, so that update does not start a second return for the same
  // throw.
  grenadeThrown = false;
  co_await Seconds(offhandReturnDelay);
  // Set before SelectWeapon sends InitializeWeapon, so the returning weapon already carries the
  // flag when it initialises.
  if (FirearmState* back = weapon(weaponBeforeThrow_)) back->isOffhandThrow = true;
  co_await SelectWeapon(weaponBeforeThrow_, false, true);
}

// A weapon that hid itself for want of ammunition hides nothing of the next one.
void WeaponInventory::unhide() {
  if (auto* motor = gameObject().getComponentInParent<PlayerMotor>()) motor->hideWeapon = false;
}

// An index of -1 matches no slot and, once start has numbered the grenade, not the grenade either,
// so it empties the hand.
void WeaponInventory::activateOnly(int index) {
  activeIndex_ = index;
  for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
    if (weaponOrder[i]) weaponOrder[i]->setActive(i == index);
  if (grenadeWeapon) grenadeWeapon->setActive(index == grenadeWeaponNumber);
  displayingGrenade = false;
}

Routine WeaponInventory::SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow) {
  GameObject* target = objectAt(index);
  if (!target) co_return;
  switching = true;
  activateOnly(-1);
  // Pulling the grenade takes half the time, 0.15 s with the default 0.3; the return passes false
  // and takes it all.
  co_await Seconds(isOffhandThrow ? switchTime * 0.5f : switchTime);
  if (index != grenadeWeaponNumber) currentWeapon = index;
  unhide();
  activateOnly(index);
  engine().sendMessage(*target, "InitializeWeapon");
  switching = false;
  // The throw counts as active until the old weapon is out again, which keeps both buttons refused
  // up to this point.
  if (endOffhandThrow) {
    offhandThrowActive = false;
    pullGrenadeState = false;
  }
}

// Tries the other slots in order, wrapping round: with four slots and slot 2 current it looks at
// 3, 0 and 1, and takes the first that is carried. When none is, the weapon in hand stays.
void WeaponInventory::selectNext() {
  const int n = static_cast<int>(weaponOrder.size());
  // A current weapon past the slots (the grenade's, or any number a scene or script gave)
  // counts on from slot 0.
  const int from = currentWeapon >= 0 && currentWeapon < n ? currentWeapon : 0;
  for (int step = 1; step < n; ++step) {
    const int i = (from + step) % n;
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
    // One unit ahead of the inventory's own transform, along its forward direction.
    const Vec3 at = transform().position() + transform().forward() * 1.0f;
    engine().instantiate(pickup, at, transform().rotation());
  }
  // Dropping a slot other than the current one leaves the hand as it is.
  if (slot == currentWeapon) selectNext();
}

void WeaponInventory::describe(TypeBuilder<WeaponInventory>& t) {
  using W = WeaponInventory;
  t.field("weaponOrder", &W::weaponOrder).field("currentWeapon", &W::currentWeapon);
  t.field("grenadeWeapon", &W::grenadeWeapon).field("grenadeWeaponNumber", &W::grenadeWeaponNumber);
  t.field("maxWeapons", &W::maxWeapons).field("switching", &W::switching).field("switchTime", &W::switchTime);
  t.field("offhandReturnDelay", &W::offhandReturnDelay);
  t.field("offhandThrowActive", &W::offhandThrowActive).field("displayingGrenade", &W::displayingGrenade);
  t.field("pullGrenadeState", &W::pullGrenadeState).field("grenadeThrown", &W::grenadeThrown);
  t.field("sprintSwitchTime", &W::sprintSwitchTime).field("ammoUiObj", &W::ammoUiObj);
  t.field("shadeColor", &W::shadeColor).field("sunLightObj", &W::sunLightObj);
  t.field("waterMuzzleFlashColor", &W::waterMuzzleFlashColor);
  t.op("selectNext", &W::selectNext);
}

}  // namespace platform::fps
