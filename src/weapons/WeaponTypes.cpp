/*
 * Ties the weapon and horse component classes to the names the registry knows them by, with a base
 * class given for two of them.
 */
#include "weapons/WeaponTypes.h"

#include "platform/controls/VirtualControl.h"
#include "weapons/BottleTally.h"
#include "weapons/HorseController.h"
#include "weapons/HorseJoystick.h"
#include "weapons/HorseMotion.h"
#include "weapons/ReloadHint.h"
#include "weapons/SniperScope.h"
#include "weapons/WeaponBehavior.h"

void registerWeaponTypes(platform::TypeRegistry& registry) {
  registry.add<WeaponBehavior, platform::fps::FirearmState>("WeaponBehavior");
  registry.add<SniperScope>("SniperScope");
  registry.add<BottleTally>("BottleTally");
  registry.add<ReloadHint>("ReloadHint");
  registry.add<HorseController>("HorseController");
  // Naming VirtualControl as the base lets lookups for that control find the joystick.
  registry.add<HorseJoystick, platform::controls::VirtualControl>("HorseJoystick");
  registry.add<HorseMotion>("HorseMotion");
}
