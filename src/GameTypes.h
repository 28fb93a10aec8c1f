#pragma once
// Every component type the game's scenes may name: the engine's own and the game's.
namespace platform {
class TypeRegistry;
}

void registerGameTypes(platform::TypeRegistry& registry);
