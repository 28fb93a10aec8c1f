#pragma once
// Tiny clips whose every sample is known, so rendered output can be checked exactly.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform::audio::test {

inline ClipRef constantClip(std::int64_t frames, float value, std::string name = "constant") {
  return std::make_shared<const AudioClip>(std::move(name), 1,
                                           std::vector<float>(std::size_t(frames), value));
}

// One full-scale sample, then a quiet tail `tailFrames` long at `tail`.
inline ClipRef clickClip(std::int64_t tailFrames = 0, float tail = 0, std::string name = "click") {
  std::vector<float> samples(std::size_t(1 + tailFrames), tail);
  samples[0] = 1;
  return std::make_shared<const AudioClip>(std::move(name), 1, std::move(samples));
}

// Sample k is (k + 1) / frames: every position in the clip can be told from its value.
inline ClipRef rampClip(std::int64_t frames, std::string name = "ramp") {
  std::vector<float> samples(static_cast<std::size_t>(frames));
  for (std::int64_t k = 0; k < frames; ++k) samples[std::size_t(k)] = float(k + 1) / float(frames);
  return std::make_shared<const AudioClip>(std::move(name), 1, std::move(samples));
}

// Frame k of an interleaved stereo recording.
inline float left(const std::vector<float>& out, std::int64_t k) { return out[std::size_t(2 * k)]; }
inline float right(const std::vector<float>& out, std::int64_t k) {
  return out[std::size_t(2 * k + 1)];
}

inline std::int64_t firstSoundingFrame(const std::vector<float>& out, std::int64_t from = 0) {
  for (std::int64_t k = from; 2 * k < std::int64_t(out.size()); ++k) {
    if (std::abs(left(out, k)) > 1e-6f || std::abs(right(out, k)) > 1e-6f) return k;
  }
  return -1;
}

}  // namespace platform::audio::test
