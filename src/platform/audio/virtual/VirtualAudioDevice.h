#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace platform::audio {

// A device without hardware: advance() renders exactly the audio a stretch of game time
// holds, so the audio clock follows the virtual clock sample for sample (sixty frames of
// 1/60 s make 48000 frames). It can keep what it rendered, for tests and for listening.
class VirtualAudioDevice final : public AudioDevice {
 public:
  explicit VirtualAudioDevice(MixerConfig config = {});

  Mixer& mixer() override { return mixer_; }
  std::string name() const override { return "virtual"; }
  // Negative or non-finite steps are ignored: the audio clock never runs backwards.
  void advance(double seconds) override;

  // Recording keeps every rendered frame (interleaved stereo) from now on; stopping keeps
  // what was recorded until the next start.
  void startRecording();
  void stopRecording() { recording_ = false; }
  const std::vector<float>& recording() const { return recorded_; }
  // The audio-clock frame of recording()[0].
  std::int64_t recordingStartFrame() const { return recordingStart_; }

 private:
  static constexpr int kBlockFrames = 1024;

  Mixer mixer_;
  double elapsed_ = 0;  // seconds asked for so far; rounding the total carries the remainder
  bool recording_ = false;
  std::int64_t recordingStart_ = 0;
  std::vector<float> recorded_;
  std::array<float, 2 * kBlockFrames> block_{};
};

}  // namespace platform::audio
