/*
 * Turns stored purchases into usable guns shortly after the start, and mirrors the inventory on
 * the HUD every frame. setWeapon() takes a separate path: it parks a weapon and its rounds in
 * fields, and the delayed setWwaponobj() hands them over. Both paths and lateUpdate() work through
 * the shared Weapons reference, which findInventory() fills when it is empty; lateUpdate() does
 * not look for it.
 */
#include "weapons/GunDataManager.h"

#include "core/Store.h"

using namespace platform;
namespace keys = Vennik::keys;

void GunDataManager::findInventory() {
  if (!Weapons) Weapons = engine().world().findObjectOfType<fps::WeaponInventory>();
}

void GunDataManager::start() {
  findInventory();
  if (VideoBtn) VideoBtn->setActive(false);
  invoke("updateWeaponPurchases", 3);
}

void GunDataManager::setWeapon(int wID, int b) {
  // The pair waits in these fields until setWwaponobj() runs; a further call before then replaces
  // it.
  weaponID = wID;
  bullets = b;
  engine().log().debug(std::to_string(wID) + "   " + std::to_string(b));
  findInventory();
  invoke("setWwaponobj", 1);
}

void GunDataManager::setWwaponobj() {
  findInventory();
  if (!Weapons) return;
  fps::FirearmState* gun = Weapons->weapon(weaponID);
  if (!gun) return;
  gun->haveWeapon = true;
  // Ends a selection this component is still running, so two SelectWeapon routines do not switch
  // guns against each other.
  stopAllRoutines();
  startRoutine(Weapons->SelectWeapon(weaponID, false, false), "SelectWeapon");
  // Every round goes into the reserve and the magazine starts empty: setWeapon(4, 60) leaves 0/60
  // for a reload to draw on.
  gun->bulletsLeft = 0;
  gun->ammo = bullets;
}

void GunDataManager::updateWeaponPurchases() {
  Vennik::Store store = Vennik::Store::of(engine());
  // 1.
  findInventory();
  if (!Weapons) return;
  // Sets the amounts instead of adding to them, so a slot granted both by its own key and by
  // UnlockAllGuns still ends with one full reserve. An absent gun is skipped.
  auto own = [&](int slot) {
    if (fps::FirearmState* gun = Weapons->weapon(slot)) {
      gun->haveWeapon = true;
      gun->bulletsLeft = 0;
      gun->ammo = gun->maxAmmo;
    }
  };
  // 2.
  const std::pair<const keys::IntKey*, int> guns[] = {
      {&keys::MP5, 4}, {&keys::Shotgun, 3}, {&keys::M4Rifle, 6}, {&keys::AK47, 5}, {&keys::SniperRifle, 7}};
  for (auto [key, slot] : guns)
    if (store.isSet(*key)) own(slot);
  // 3.
  fps::FirearmState* grenade = Weapons->grenade();
  if (store.isSet(keys::Grenades) && grenade) {
    grenade->haveWeapon = true;
    grenade->ammo = grenade->maxAmmo;
  }
  // 4.
  if (store.isSet(keys::UnlockAllGuns))
    for (int slot = 1; slot <= 7; ++slot) own(slot);
  // 5.
  if (GrenadeBtnObj) GrenadeBtnObj->setActive(grenade && grenade->haveWeapon);
  // 6.
  cancelInvoke("updateWeaponPurchases");
}

// After every behaviour's update and the routines, so the panel shows this frame's shots and
// reload steps.
void GunDataManager::lateUpdate() {
  if (!Weapons) return;
  fps::FirearmState* gun = Weapons->current();
  if (gun) {
    // 1.-2. The panel shows the two counts the gun in hand holds now: a change of either one
    // (a reload moves rounds from the reserve, a switch brings other counts) rewrites it.
    const bool changed = !countsShown_ || gun->bulletsLeft != clipBullet || gun->ammo != totalBullets;
    clipBullet = gun->bulletsLeft;
    totalBullets = gun->ammo;
    if (changed && GunBullets) {
      GunBullets->setText(std::to_string(clipBullet) + "/" + std::to_string(totalBullets));
      // Set only once the text is written: until then every frame counts as changed, so a first
      // gun at 0/0, equal to the fields' defaults, is still shown.
      countsShown_ = true;
    }
  }
  // 3.
  if (Weapons->currentWeapon != CurrentGunIndex) {
    // The index is noted even when GunIcons has no entry for it; the image then keeps its previous
    // sprite.
    CurrentGunIndex = Weapons->currentWeapon;
    if (GunImage && CurrentGunIndex >= 0 && CurrentGunIndex < static_cast<int>(GunIcons.size()))
      GunImage->setOverrideSprite(GunIcons[CurrentGunIndex]);
  }
  // 4.
  if (fps::FirearmState* grenade = Weapons->grenade(); grenade && grenade->haveWeapon && grenadesTxt)
    grenadesTxt->setText(std::to_string(grenade->ammo));
}

void GunDataManager::describe(TypeBuilder<GunDataManager>& t) {
  using G = GunDataManager;
  t.field("GunImage", &G::GunImage).field("GunBullets", &G::GunBullets).field("grenadesTxt", &G::grenadesTxt);
  t.field("GrenadeBtnObj", &G::GrenadeBtnObj).field("CurrentGunIndex", &G::CurrentGunIndex);
  t.field("GunIcons", &G::GunIcons).field("Weapons", &G::Weapons).field("totalBullets", &G::totalBullets);
  t.field("clipBullet", &G::clipBullet).field("VideoBtn", &G::VideoBtn).field("weaponID", &G::weaponID);
  t.field("bullets", &G::bullets);
  t.op("setWwaponobj", &G::setWwaponobj).op("updateWeaponPurchases", &G::updateWeaponPurchases);
  t.op("getBullets", &G::getBullets);
}
