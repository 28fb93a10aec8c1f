/*
 * Starts a clip at a world position and returns false for an empty name or a missing audio system.
 */
#include "platform/fps/PointAudio.h"

#include "platform/audio/AudioSystem.h"

namespace platform::fps {

bool PointAudio::PlayClipAt(Engine& engine, std::string_view clip, const Vec3& position, float volume) {
  auto* audio = audio::AudioSystem::of(engine);
  return audio && !clip.empty() && audio->playClipAtPoint(clip, position, volume);
}

}  // namespace platform::fps
