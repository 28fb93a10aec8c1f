/*
 * Makes clips whose samples stay fixed at the mixer's rate. Audio at another rate enters through
 * fromInterleaved, which resamples it and passes it to the constructor, where the channel count
 * and whole frames are checked. Resampling reads between two neighbouring input frames, channel by
 * channel.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioError.h"

namespace platform::audio {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), frames_(0), samples_(std::move(samples)) {
  if (channels_ != 1 && channels_ != 2) {
    throw AudioError("audio clip \"" + name_ + "\": " + std::to_string(channels_) +
                     " channels; only mono and stereo are supported");
  }
  if (samples_.size() % std::size_t(channels_) != 0) {
    throw AudioError("audio clip \"" + name_ + "\": " + std::to_string(samples_.size()) +
                     " samples do not make whole stereo frames");
  }
  // Computed only after the checks, since a channel count of 0 would divide by zero.
  frames_ = std::int64_t(samples_.size()) / channels_;
}

ClipRef AudioClip::fromInterleaved(std::string name, int channels, int sampleRate,
                                   std::vector<float> samples) {
  if (sampleRate <= 0) {
    throw AudioError("audio clip \"" + name + "\": sample rate " + std::to_string(sampleRate) +
                     " is not positive");
  }
  // A bad channel count skips resampling, which divides by it, and gets its error from the
  // constructor.
  if (sampleRate != kSampleRate && (channels == 1 || channels == 2)) {
    samples = resample(samples, channels, sampleRate, kSampleRate);
  }
  return std::make_shared<const AudioClip>(std::move(name), channels, std::move(samples));
}

std::vector<float> resample(std::span<const float> samples, int channels, int fromRate,
                            int toRate) {
  const std::int64_t inFrames = std::int64_t(samples.size()) / channels;
  if (inFrames == 0 || fromRate == toRate) return {samples.begin(), samples.end()};
  // Three frames from 24000 to 48000 Hz give 6 output frames and a step of 0.5, so output frame 1
  // lies halfway between input frames 0 and 1.
  const auto outFrames = std::int64_t(std::llround(double(inFrames) * toRate / fromRate));
  const double step = double(fromRate) / toRate;
  std::vector<float> out(std::size_t(outFrames * channels));
  for (std::int64_t k = 0; k < outFrames; ++k) {
    const double at = double(k) * step;
    const auto i = std::min(std::int64_t(at), inFrames - 1);
    // Holds the last frame at the end: in that example output frame 5 falls at 2.5, and i and j
    // are both 2.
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
