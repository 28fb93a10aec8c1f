/*
 * Joins the engine's AudioSystem when enabled and leaves through the remembered `system_`, which
 * is nulled if the system goes first.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

namespace platform::audio {

AudioListener::~AudioListener() {
  if (system_) system_->listenerDisabled(*this);
}

void AudioListener::onEnable() {
  if (AudioSystem* system = AudioSystem::of(engine())) system->listenerEnabled(*this);
}

void AudioListener::onDisable() {
  if (system_) system_->listenerDisabled(*this);
}

}  // namespace platform::audio
