#pragma once
namespace platform {
class TypeRegistry;
}

namespace platform::audio {

// Adds AudioSource and AudioListener to the engine's types, under those names.
void registerAudioTypes(platform::TypeRegistry& registry);

}  // namespace platform::audio
