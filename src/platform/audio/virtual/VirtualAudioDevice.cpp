/*
 * Renders audio on demand: each advance() adds to a running total of seconds and has the mixer
 * catch up to the matching frame, block by block, optionally keeping the result.
 */
#include "platform/audio/virtual/VirtualAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

VirtualAudioDevice::VirtualAudioDevice(MixerConfig config) : mixer_(config) {}

void VirtualAudioDevice::advance(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return;
  elapsed_ += seconds;
  const auto target = std::int64_t(std::llround(elapsed_ * kSampleRate));
  // Measured from the total, so fractions are not lost: two steps of 0.48 frames render 0, then 1.
  for (std::int64_t left = target - mixer_.framesRendered(); left > 0;) {
    const int frames = int(std::min<std::int64_t>(left, kBlockFrames));
    // Nobody hears a virtual device: its samples are worth mixing only for a recording.
    mixer_.render(recording_ ? block_.data() : nullptr, frames);
    if (recording_) recorded_.insert(recorded_.end(), block_.begin(), block_.begin() + 2 * frames);
    left -= frames;
  }
}

void VirtualAudioDevice::startRecording() {
  recorded_.clear();
  recordingStart_ = mixer_.framesRendered();
  recording_ = true;
}

}  // namespace platform::audio
