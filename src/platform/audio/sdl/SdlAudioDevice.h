#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace platform::audio {

// The sound card through SDL2: a 48 kHz stereo float device whose callback, on SDL's audio
// thread, renders the mixer one buffer at a time. The audio clock then moves a buffer
// (about 10 ms) at a time, ahead of the speaker by the driver's latency.
class SdlAudioDevice final : public AudioDevice {
 public:
  // Opens the default output of SDL's chosen driver (SDL_AUDIODRIVER picks another), or
  // returns null with the reason in `error`.
  static std::unique_ptr<SdlAudioDevice> open(MixerConfig config, std::string& error);
  ~SdlAudioDevice() override;

  Mixer& mixer() override { return mixer_; }
  std::string name() const override { return name_; }
  void advance(double) override {}

 private:
  explicit SdlAudioDevice(MixerConfig config) : mixer_(config) {}

  Mixer mixer_;
  std::string name_;
  std::uint32_t device_ = 0;
  bool subsystem_ = false;
};

}  // namespace platform::audio
