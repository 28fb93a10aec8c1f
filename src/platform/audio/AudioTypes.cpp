/*
 * Registers both components by name; their headers are included because `add` is instantiated with
 * the classes themselves.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/TypeRegistry.h"

namespace platform::audio {

void registerAudioTypes(platform::TypeRegistry& registry) {
  registry.add<AudioSource>("AudioSource");
  registry.add<AudioListener>("AudioListener");
}

}  // namespace platform::audio
