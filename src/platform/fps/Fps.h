#pragma once
#include "platform/engine/TypeRegistry.h"

namespace platform::fps {
// Registers the framework's roles.
void registerFpsTypes(TypeRegistry& registry);
}  // namespace platform::fps
