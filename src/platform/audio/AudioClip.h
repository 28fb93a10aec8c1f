#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::audio {

// Everything the mixer plays runs at this rate; clips are converted when they are made.
inline constexpr int kSampleRate = 48000;

// A 16-bit sample as a float: full scale is 32768, as in a 16-bit WAV file.
inline constexpr float kPcm16Scale = 1.0f / 32768.0f;

// The nearest 16-bit sample to a float one, clamped to the 16-bit range.
std::int16_t toPcm16(float sample);
std::vector<std::int16_t> toPcm16(std::span<const float> samples);

class AudioClip;
// Clips are immutable once made and shared by every source that plays them.
using ClipRef = std::shared_ptr<const AudioClip>;

// A clip's samples read as floats, whichever way the clip keeps them.
class ClipSamples {
 public:
  ClipSamples(std::span<const float> floats, std::span<const std::int16_t> pcm16)
      : floats_(floats), pcm16_(pcm16) {}
  std::size_t size() const { return pcm16_.empty() ? floats_.size() : pcm16_.size(); }
  bool empty() const { return size() == 0; }
  float operator[](std::size_t i) const {
    return pcm16_.empty() ? floats_[i] : float(pcm16_[i]) * kPcm16Scale;
  }
  float front() const { return (*this)[0]; }
  float back() const { return (*this)[size() - 1]; }
  std::vector<float> copy() const;

 private:
  std::span<const float> floats_;
  std::span<const std::int16_t> pcm16_;
};

// A named sound: mono or stereo frames at kSampleRate, interleaved for stereo. A clip keeps
// either float samples or 16-bit ones; the game's own sounds are 16-bit (half the memory,
// and as much detail as a sound card plays), the mixer plays both.
class AudioClip {
 public:
  // Throws AudioError when channels is not 1 or 2 or the samples do not fill whole frames.
  AudioClip(std::string name, int channels, std::vector<float> samples);
  AudioClip(std::string name, int channels, std::vector<std::int16_t> samples);

  // Frames at any positive sample rate, resampled to kSampleRate.
  static ClipRef fromInterleaved(std::string name, int channels, int sampleRate,
                                 std::vector<float> samples);
  // The same clip kept as 16-bit samples (itself when it already is).
  static ClipRef asPcm16(ClipRef clip);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  std::int64_t frames() const { return frames_; }
  double length() const { return double(frames_) / kSampleRate; }
  ClipSamples samples() const { return {floats_, pcm16_}; }
  bool isPcm16() const { return pcm16Kept_; }
  // Exactly one of these holds the samples; the other is empty.
  std::span<const float> floatSamples() const { return floats_; }
  std::span<const std::int16_t> pcm16Samples() const { return pcm16_; }

 private:
  void check(std::size_t samples);

  std::string name_;
  int channels_;
  std::int64_t frames_;
  bool pcm16Kept_;
  std::vector<float> floats_;
  std::vector<std::int16_t> pcm16_;
};

// Linear-interpolation resampling of interleaved frames; the frame count scales with the
// rate ratio, rounded to the nearest frame.
std::vector<float> resample(std::span<const float> samples, int channels, int fromRate, int toRate);

}  // namespace platform::audio
