#include "weapons/WeaponTypes.h"

#include "weapons/WeaponBehavior.h"

void registerWeaponTypes(platform::TypeRegistry& registry) {
  registry.add<WeaponBehavior, platform::fps::FirearmState>("WeaponBehavior");
}
