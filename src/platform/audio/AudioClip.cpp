/*
 * Builds clips at the mixer's fixed rate and converts samples between float and 16-bit. Input at
 * another rate passes through resample before construction, and both constructors end in check,
 * which validates the layout and sets the frame count.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioError.h"

namespace platform::audio {

std::int16_t toPcm16(float sample) {
  if (!(sample == sample)) return 0;  // NaN
  // Clamps while still a long, before narrowing could wrap: 1.0 rounds to 32768 and becomes 32767,
  // -1.0 gives exactly -32768, and 0.5 gives 16384.
  return std::int16_t(std::clamp<long>(std::lround(double(sample) * 32768.0), -32768, 32767));
}

std::vector<std::int16_t> toPcm16(std::span<const float> samples) {
  std::vector<std::int16_t> out(samples.size());
  std::transform(samples.begin(), samples.end(), out.begin(), [](float s) { return toPcm16(s); });
  return out;
}

std::vector<float> ClipSamples::copy() const {
  std::vector<float> out(size());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = (*this)[i];
  return out;
}

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), frames_(0), pcm16Kept_(false), floats_(std::move(samples)) {
  // Reads the member's size, since the parameter has been moved from.
  check(floats_.size());
}

AudioClip::AudioClip(std::string name, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)), channels_(channels), frames_(0), pcm16Kept_(true), pcm16_(std::move(samples)) {
  check(pcm16_.size());
}

// The channel test comes first because the count is a divisor below. Eight stereo samples make 4
// frames, seven throw, and an empty clip has 0 frames.
void AudioClip::check(std::size_t samples) {
  if (channels_ != 1 && channels_ != 2) {
    throw AudioError("audio clip \"" + name_ + "\": " + std::to_string(channels_) +
                     " channels; only mono and stereo are supported");
  }
  if (samples % std::size_t(channels_) != 0) {
    throw AudioError("audio clip \"" + name_ + "\": " + std::to_string(samples) +
                     " samples do not make whole stereo frames");
  }
  frames_ = std::int64_t(samples) / channels_;
}

ClipRef AudioClip::fromInterleaved(std::string name, int channels, int sampleRate,
                                   std::vector<float> samples) {
  if (sampleRate <= 0) {
    throw AudioError("audio clip \"" + name + "\": sample rate " + std::to_string(sampleRate) +
                     " is not positive");
  }
  // Other channel counts skip resampling, which divides by them, and are left for the constructor
  // to reject.
  if (sampleRate != kSampleRate && (channels == 1 || channels == 2)) {
    samples = resample(samples, channels, sampleRate, kSampleRate);
  }
  return std::make_shared<const AudioClip>(std::move(name), channels, std::move(samples));
}

ClipRef AudioClip::asPcm16(ClipRef clip) {
  // Null passes straight through.
  if (!clip || clip->isPcm16()) return clip;
  return std::make_shared<const AudioClip>(clip->name(), clip->channels(), toPcm16(clip->floatSamples()));
}

std::vector<float> resample(std::span<const float> samples, int channels, int fromRate,
                            int toRate) {
  const std::int64_t inFrames = std::int64_t(samples.size()) / channels;
  // Returning early on empty input keeps inFrames - 1 from going negative below.
  if (inFrames == 0 || fromRate == toRate) return {samples.begin(), samples.end()};
  const auto outFrames = std::int64_t(std::llround(double(inFrames) * toRate / fromRate));
  const double step = double(fromRate) / toRate;
  std::vector<float> out(std::size_t(outFrames * channels));
  for (std::int64_t k = 0; k < outFrames; ++k) {
    // Computed from k rather than summed, so rounding errors do not build up over a long clip.
    const double at = double(k) * step;
    const auto i = std::min(std::int64_t(at), inFrames - 1);
    // The last frame is its own neighbour, so the tail holds its value. Mono 0, 1 from 24000 to
    // 48000 has step 0.5 and gives 0, 0.5, 1, 1.
    const auto j = std::min(i + 1, inFrames - 1);
    const auto f = float(at - double(i));
    for (int c = 0; c < channels; ++c) {
      const float a = samples[std::size_t(i * channels + c)];
      const float b = samples[std::size_t(j * channels + c)];
      out[std::size_t(k * channels + c)] = a + (b - a) * f;
    }
  }
  return out;
}

}  // namespace platform::audio
