#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform::audio {

// Sample encodings we read and write. Reading also accepts the extensible header form of
// each, and 64-bit float.
enum class WavFormat { Pcm8, Pcm16, Pcm24, Pcm32, Float32 };

// Decodes a RIFF/WAVE image (mono or stereo, any sample rate, resampled to kSampleRate).
// `name` becomes the clip's name and prefixes every error. Throws AudioError.
ClipRef decodeWav(std::span<const std::uint8_t> bytes, const std::string& name);

// Reads a WAV file; the clip is named after the file's stem. Throws AudioError.
ClipRef loadWav(const std::filesystem::path& path);

std::vector<std::uint8_t> encodeWav(std::span<const float> interleaved, int channels,
                                    int sampleRate, WavFormat format);
std::vector<std::uint8_t> encodeWav(const AudioClip& clip, WavFormat format = WavFormat::Pcm16);

// Writes a clip to disk, e.g. a recording from the virtual device to listen to.
void saveWav(const std::filesystem::path& path, const AudioClip& clip,
             WavFormat format = WavFormat::Pcm16);

}  // namespace platform::audio
