/*
 * Chooses the audio backend, trying SDL unless headless and turning a failed open into a log line
 * and the virtual device.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/sdl/SdlAudioDevice.h"
#include "platform/audio/virtual/VirtualAudioDevice.h"

namespace platform::audio {

std::unique_ptr<AudioDevice> openAudioDevice(bool headless, const AudioLogger& log,
                                             MixerConfig config) {
  if (headless) return std::make_unique<VirtualAudioDevice>(config);
  std::string error;
  if (auto device = SdlAudioDevice::open(config, error)) {
    // Calling an empty std::function throws, so the logger is tested first and may be left out.
    if (log) log("audio: playing through " + device->name() + " at 48000 Hz stereo");
    return device;
  }
  if (log) log("audio: no sound device (" + error + "); using the silent virtual device");
  return std::make_unique<VirtualAudioDevice>(config);
}

}  // namespace platform::audio
