#pragma once
#include <stdexcept>
#include <string>

namespace platform::audio {

// Bad audio input: an unreadable or malformed WAV file, a clip that is not mono or stereo,
// an unknown clip name. The message names the file or clip and says what is wrong.
class AudioError : public std::runtime_error {
 public:
  explicit AudioError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform::audio
