#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::audio {

// Everything the mixer plays runs at this rate; clips are converted when they are made.
inline constexpr int kSampleRate = 48000;

class AudioClip;
// Clips are immutable once made and shared by every source that plays them.
using ClipRef = std::shared_ptr<const AudioClip>;

// A named sound: mono or stereo float frames at kSampleRate, interleaved for stereo.
class AudioClip {
 public:
  // Throws AudioError when channels is not 1 or 2 or the samples do not fill whole frames.
  AudioClip(std::string name, int channels, std::vector<float> samples);

  // Frames at any positive sample rate, resampled to kSampleRate.
  static ClipRef fromInterleaved(std::string name, int channels, int sampleRate,
                                 std::vector<float> samples);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  std::int64_t frames() const { return frames_; }
  double length() const { return double(frames_) / kSampleRate; }
  std::span<const float> samples() const { return samples_; }

 private:
  std::string name_;
  int channels_;
  std::int64_t frames_;
  std::vector<float> samples_;
};

// Linear-interpolation resampling of interleaved frames; the frame count scales with the
// rate ratio, rounded to the nearest frame.
std::vector<float> resample(std::span<const float> samples, int channels, int fromRate, int toRate);

}  // namespace platform::audio
