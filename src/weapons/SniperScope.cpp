/*
 * Each late frame wantsScope decides whether the scope should be up, and setScoped changes the
 * picture and crosshair only when that answer differs from the current state. While scoped,
 * lateUpdate switches off the weapon's renderers and records them in hidden_, the list from which
 * setScoped(false) switches them on again.
 */
#include "weapons/SniperScope.h"

#include "platform/fps/RenderToggle.h"
#include "weapons/WeaponBehavior.h"

using namespace platform;

void SniperScope::start() {
  if (!player) player = engine().world().findObjectOfType<fps::PlayerCharacter>();
  if (!inventory) inventory = engine().world().findObjectOfType<fps::WeaponInventory>();
  if (scopeView) scopeView->setActive(false);
}

bool SniperScope::wantsScope() const {
  if (!scopedWeapon || !player || !inventory || !player->zoomed || player->dead) return false;
  const fps::FirearmState* inHand = inventory->active();
  // Compares object addresses, so a second rifle of the same kind does not count as the scoped
  // one.
  return inHand && &inHand->gameObject() == scopedWeapon.get() && scopedWeapon->activeInHierarchy();
}

void SniperScope::setScoped(bool on) {
  if (on == scoped) return;
  scoped = on;
  if (scopeView) scopeView->setActive(on);
  if (crosshair) crosshair->setActive(!on);
  if (!on) {
    // A recorded renderer may be gone by now, hence the null test.
    for (const Ref<Component>& r : hidden_)
      if (r) r->setEnabled(true);
    hidden_.clear();
  }
}

void SniperScope::lateUpdate() {
  setScoped(wantsScope());
  if (!scoped) return;
  // Every frame, since a shot lights the muzzle flash again; what was drawn when the scope
  // went up is what comes back when it goes down.
  const auto* weapon = scopedWeapon->getComponent<WeaponBehavior>();
  GameObject* model = weapon && weapon->weaponMesh ? weapon->weaponMesh.get() : scopedWeapon.get();
  for (Component* r : fps::RenderToggle::renderers(*model, true)) {
    // Renderers that are already off are not recorded, so leaving the scope does not light up
    // parts that were hidden for another reason.
    if (!r->enabled()) continue;
    r->setEnabled(false);
    hidden_.push_back(r);
  }
}

// Without this, disabling the component while scoped would leave the rifle invisible and the
// crosshair off.
void SniperScope::onDisable() { setScoped(false); }

void SniperScope::describe(TypeBuilder<SniperScope>& t) {
  using S = SniperScope;
  t.field("scopedWeapon", &S::scopedWeapon).field("scopeView", &S::scopeView).field("crosshair", &S::crosshair);
  t.field("player", &S::player).field("inventory", &S::inventory).field("scoped", &S::scoped);
}
