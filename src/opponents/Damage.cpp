#include "opponents/Damage.h"

#include <cstdint>
#include <variant>

#include "core/Store.h"
#include "opponents/TerroristAI.h"

using namespace platform;

void Damage::awake() {
  // 1.
  // Every relay of every soldier stores the same 0: once it is stored, the synced write
  // would only repeat it.
  if (engine().service<prefs::Prefs>()) {
    Vennik::Store store = Vennik::Store::of(engine());
    const auto stored = store.prefs().value(Vennik::keys::EnimiHealthDead.name);
    const auto* value = stored ? std::get_if<std::int32_t>(&*stored) : nullptr;
    if (!value || *value != 0) store.set(Vennik::keys::EnimiHealthDead, 0);
  }
  // 2. The soldier nearest above the relay: levels nest soldiers under their level roots,
  // so the topmost object of the hierarchy is not the soldier.
  owner();
}

TerroristAI* Damage::owner() {
  if (!_parent) _parent = gameObject().getComponentInParent<TerroristAI>();
  return _parent.get();
}

void Damage::ApplyDamage(float dmg, Vec3 dir) {
  TerroristAI* soldier = owner();
  if (!soldier) return;
  // 1. Whatever hit the head, it counts as 120.
  if (gameObject().compareTag("Head")) {
    soldier->ApplyDamage(120, dir, "Head");
    if (HeadShot) HeadShot->play();
    return;
  }
  // 2.
  soldier->ApplyDamage(dmg, dir, gameObject().tag());
}

void Damage::setAlerted() {
  if (TerroristAI* soldier = owner()) soldier->setAlert();
}

void Damage::describe(TypeBuilder<Damage>& t) {
  t.field("_parent", &Damage::_parent).field("HeadShot", &Damage::HeadShot);
  t.op("setAlerted", &Damage::setAlerted).op("ApplyDamage", &Damage::applyDamageOp);
}
