#pragma once
namespace platform {
class TypeRegistry;
}

// The advertising components, for scene files, messages and the driver.
void registerAdvertisingTypes(platform::TypeRegistry& registry);
// Forgets everything advertising keeps for the whole run (the adapters, the network order),
// so that each test starts as a fresh process would.
void resetAdvertisingStatics();
