#pragma once
// A component of the earlier menu that does nothing; scenes of that design still carry it.
#include "platform/engine/Engine.h"

class ManagerWeaponOrArmour : public platform::Component {};
