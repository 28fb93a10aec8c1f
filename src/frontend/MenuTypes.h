#pragma once
#include "platform/engine/TypeRegistry.h"

// The menu scene's behaviours: the menu, level selection, the store and the settings pop-up.
void registerMenuTypes(platform::TypeRegistry& r);
