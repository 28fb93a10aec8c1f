#pragma once
// The weapons' component types, for the game's registry.
#include "platform/engine/TypeRegistry.h"

// Registers WeaponBehavior (over the framework's FirearmState, which must be registered
// first, so finding a "FirearmState" finds the weapons too), and the horse riding types:
// HorseController, HorseJoystick (over the controls' VirtualControl, registered first) and
// HorseMotion.
void registerWeaponTypes(platform::TypeRegistry& registry);
