#include "weapons/WeaponTypes.h"

#include "weapons/ReloadHint.h"
#include "weapons/SniperScope.h"
#include "weapons/WeaponBehavior.h"

void registerWeaponTypes(platform::TypeRegistry& registry) {
  registry.add<WeaponBehavior, platform::fps::FirearmState>("WeaponBehavior");
  registry.add<SniperScope>("SniperScope");
  registry.add<ReloadHint>("ReloadHint");
}
