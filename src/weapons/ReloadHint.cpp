/*
 * Each late frame takes the active weapon from the inventory, tests it with needsReload and
 * switches the hint object only when the answer changes. start finds the links that were not set
 * and hides the hint.
 */
#include "weapons/ReloadHint.h"

#include "weapons/WeaponBehavior.h"

using namespace platform;

bool ReloadHint::needsReload(const WeaponBehavior& weapon) {
  // An empty magazine with 90 rounds in reserve asks for a reload, but one with 0 in reserve does
  // not.
  const bool firearm = !weapon.unarmed && weapon.meleeSwingDelay == 0 && !weapon.fireOnRelease && weapon.doReload;
  return firearm && weapon.bulletsLeft <= 0 && weapon.ammo > 0;
}

void ReloadHint::start() {
  if (!player) player = engine().world().findObjectOfType<fps::PlayerCharacter>();
  if (!inventory) inventory = engine().world().findObjectOfType<fps::WeaponInventory>();
  if (hint) hint->setActive(false);
}

void ReloadHint::lateUpdate() {
  const fps::FirearmState* inHand = inventory ? inventory->active() : nullptr;
  const auto* weapon = inHand ? inHand->gameObject().getComponent<WeaponBehavior>() : nullptr;
  const bool alive = !player || !player->dead;
  // The order matters: a non-null weapon proves that inHand exists before it is dereferenced.
  showing = alive && weapon && inHand->gameObject().activeInHierarchy() && needsReload(*weapon);
  if (hint && hint->activeSelf() != showing) hint->setActive(showing);
}

void ReloadHint::describe(TypeBuilder<ReloadHint>& t) {
  t.field("hint", &ReloadHint::hint).field("player", &ReloadHint::player).field("inventory", &ReloadHint::inventory);
  t.field("showing", &ReloadHint::showing);
}
