#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/Mixer.h"

namespace platform::audio {

using AudioLogger = std::function<void(const std::string&)>;

// Something that pulls the mixer's output: a sound card, or the virtual device that renders
// in step with the game's clock. The device owns the mixer and outlives every render.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual Mixer& mixer() = 0;
  // "virtual", or "sdl:" and the driver name.
  virtual std::string name() const = 0;
  // Called once a frame, after the frame, with the unscaled frame time. The virtual device
  // renders exactly that much audio; a sound card keeps its own time and ignores it.
  virtual void advance(double seconds) = 0;
};

// Headless: the virtual device. Otherwise SDL's default audio driver, falling back to the
// virtual device with one log line when no sound device can be opened. Never throws for a
// missing or broken sound card: the game plays on without sound. Defined in
// platform_audio_sdl, next to the backend it tries.
std::unique_ptr<AudioDevice> openAudioDevice(bool headless, const AudioLogger& log,
                                             MixerConfig config = {});

}  // namespace platform::audio
