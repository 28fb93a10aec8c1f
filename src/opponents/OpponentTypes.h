#pragma once
// The opponents' component types: the soldier, its damage relays and detector volume, the
// small trigger and marker components of the level scenes.
namespace platform {
class TypeRegistry;
}

void registerOpponentTypes(platform::TypeRegistry& registry);
