#pragma once
namespace platform {
class TypeRegistry;
}

// The cross-promotion panels and the custom interstitial starter.
void registerCrosspromoTypes(platform::TypeRegistry& registry);
