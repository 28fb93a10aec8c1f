/*
 * Turns WAV bytes into audio clips and clips back into WAV bytes. Reading from memory or from disk
 * leads to one decoder, which walks the chunks, checks the format and only then touches the
 * samples. 16-bit samples already at the mixer's rate are kept as integers, and others go through
 * floats. Writing runs the other way, through a single encoder that takes interleaved floats. File
 * errors are turned into AudioError, so callers have one type to catch.
 */
#include "platform/audio/Wav.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include "platform/app/InputFiles.h"

#include <iterator>
#include <optional>

#include "platform/audio/AudioError.h"

namespace platform::audio {
namespace {

constexpr std::uint16_t kTagPcm = 1;
constexpr std::uint16_t kTagFloat = 3;
// Marks only a longer header. parseFormat replaces it with the tag found inside, so later code
// sees the real encoding.
constexpr std::uint16_t kTagExtensible = 0xFFFE;

// Builds the little-endian value from single bytes, so neither host byte order nor alignment
// matters. The casts come before the shifts because a byte would otherwise be promoted to signed
// int. Callers must make sure four bytes are there.
std::uint32_t readU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
std::uint16_t readU16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  int sampleRate = 0;
  int blockAlign = 0;
  int bits = 0;
};

// Checks only that the chunk is long enough to read; whether the values make sense is left to
// checkFormat. Bytes 8 to 11, the byte rate, are skipped because nothing here uses them.
Format parseFormat(const std::uint8_t* p, std::uint32_t size, const std::string& where) {
  if (size < 16) throw AudioError(where + ": WAV format chunk is too short");
  Format f;
  f.tag = readU16(p);
  f.channels = readU16(p + 2);
  // A rate too large for int turns negative here, and the range test in checkFormat then refuses
  // it.
  f.sampleRate = int(readU32(p + 4));
  f.blockAlign = readU16(p + 12);
  f.bits = readU16(p + 14);
  if (f.tag == kTagExtensible) {
    // The real format is the first two bytes of the sub-format GUID.
    if (size < 40) throw AudioError(where + ": WAV extensible format chunk is too short");
    // The sub-format follows the 16 basic bytes, a 2-byte extension size, 2 bytes of valid bits
    // and a 4-byte channel mask, so it begins at 24. Its 16 bytes end at 40, the size required
    // above.
    f.tag = readU16(p + 24);
  }
  return f;
}

// Expects a format that has passed checkFormat: a float that is not 32-bit is then 64-bit, and the
// default case below can only be 32-bit integer.
float decodeSample(const std::uint8_t* p, const Format& f) {
  if (f.tag == kTagFloat) {
    if (f.bits == 32) {
      const float v = std::bit_cast<float>(readU32(p));
      // NaN and infinity become silence, so one bad sample cannot spread to its neighbours in
      // later arithmetic.
      return std::isfinite(v) ? v : 0.0f;
    }
    const std::uint64_t lo = readU32(p), hi = readU32(p + 4);
    const double v = std::bit_cast<double>(lo | hi << 32);
    return std::isfinite(v) ? float(v) : 0.0f;
  }
  switch (f.bits) {
    case 8:
      // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives
      // about 0.992.
      return (float(p[0]) - 128.0f) / 128.0f;
    case 16:
      return float(std::int16_t(readU16(p))) / 32768.0f;
    case 24: {
      // Places the three bytes at the top of the word and shifts back down, which copies the sign
      // bit: FF FF FF becomes 0xFFFFFF00 and then -1.
      const std::int32_t v = std::int32_t(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 |
                                          std::uint32_t(p[2]) << 24) >>
                             8;
      return float(v) / 8388608.0f;
    }
    default:
      return float(double(std::int32_t(readU32(p))) / 2147483648.0);
  }
}

void checkFormat(const Format& f, const std::string& where) {
  if (f.tag != kTagPcm && f.tag != kTagFloat) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "0x%04X", f.tag);
    throw AudioError(where + ": WAV encoding " + tag +
                     " is not supported (use integer PCM or 32-bit float)");
  }
  if (f.channels != 1 && f.channels != 2) {
    throw AudioError(where + ": WAV has " + std::to_string(f.channels) +
                     " channels; only mono and stereo are supported");
  }
  const bool bitsOk = f.tag == kTagPcm
                          ? (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)
                          : (f.bits == 32 || f.bits == 64);
  if (!bitsOk) {
    throw AudioError(where + ": " + std::to_string(f.bits) + "-bit " +
                     (f.tag == kTagPcm ? "integer" : "float") + " WAV samples are not supported");
  }
  // decode steps through the data by bits / 8, so padded samples must be refused: 24-bit stereo
  // needs a block of 6, and 8 is an error. Passing this test also means blockAlign is at least 1,
  // so decode can divide by it.
  if (f.blockAlign != f.channels * f.bits / 8) {
    throw AudioError(where + ": WAV block size " + std::to_string(f.blockAlign) +
                     " does not match " + std::to_string(f.channels) + " channels of " +
                     std::to_string(f.bits) + " bits");
  }
  if (f.sampleRate < 1000 || f.sampleRate > 384000) {
    throw AudioError(where + ": WAV sample rate " + std::to_string(f.sampleRate) +
                     " Hz is out of range");
  }
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(tag[i]));
}

// Rounds first and clamps after, because full scale can land one step too high: 1.0 at scale
// 8388608 gives 8388608, which is cut to 8388607. The 64-bit result leaves room for that step even
// at 32 bits.
std::int64_t quantise(float v, double scale, std::int64_t lo, std::int64_t hi) {
  return std::clamp(std::int64_t(std::llround(double(v) * scale)), lo, hi);
}

// `name` is the clip's name; `where` starts every error message (the file path when
// loading from disk).
ClipRef decode(std::span<const std::uint8_t> bytes, const std::string& name,
               const std::string& where) {
  const std::uint8_t* base = bytes.data();
  // The length test must come first, since the comparisons read up to byte 12. The size stored in
  // the RIFF header is not consulted; the walk below goes by the real byte count.
  if (bytes.size() < 12 || std::memcmp(base, "RIFF", 4) != 0 ||
      std::memcmp(base + 8, "WAVE", 4) != 0) {
    throw AudioError(where + ": not a WAV file (no RIFF/WAVE header)");
  }
  std::optional<Format> format;
  std::span<const std::uint8_t> data;
  // Kept apart from the span so that an empty data chunk and an absent one get different errors.
  bool haveData = false;
  // Each pass needs a full 8-byte chunk header, so a shorter scrap at the end is ignored.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = readU32(base + at + 4);
    const std::size_t body = at + 8;
    // Compares with what remains instead of adding size to body, so a huge claimed size cannot
    // wrap round. The loop condition keeps body within the buffer.
    if (size > bytes.size() - body) {
      throw AudioError(where + ": WAV chunk \"" + std::string(base + at, base + at + 4) +
                       "\" claims " + std::to_string(size) + " bytes but only " +
                       std::to_string(bytes.size() - body) + " remain (truncated file?)");
    }
    // Unknown chunks are stepped over, and a repeated chunk replaces the earlier one. The format
    // is checked after the loop, so the two chunks may come in either order.
    if (std::memcmp(base + at, "fmt ", 4) == 0) {
      format = parseFormat(base + body, size, where);
    } else if (std::memcmp(base + at, "data", 4) == 0) {
      data = bytes.subspan(body, size);
      haveData = true;
    }
    // A size of 5 moves on by 6. If the last chunk lacks its pad byte, the position passes the end
    // and the loop just stops.
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  if (!format) throw AudioError(where + ": WAV has no format chunk");
  if (!haveData) throw AudioError(where + ": WAV has no data chunk");
  checkFormat(*format, where);
  const auto blockAlign = std::size_t(format->blockAlign);
  if (data.size() % blockAlign != 0) {
    throw AudioError(where + ": WAV data ends in the middle of a frame (" +
                     std::to_string(data.size()) + " bytes, frames of " +
                     std::to_string(blockAlign) + ")");
  }
  if (data.empty()) throw AudioError(where + ": WAV has no audio frames");

  const std::size_t sampleBytes = std::size_t(format->bits / 8);
  if (format->tag == kTagPcm && format->bits == 16 && format->sampleRate == kSampleRate) {
    // Kept as they are: the clip holds 16-bit samples too.
    std::vector<std::int16_t> pcm(data.size() / 2);
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = std::int16_t(readU16(data.data() + 2 * i));
    return std::make_shared<const AudioClip>(name, format->channels, std::move(pcm));
  }
  // Counts samples over all channels, so one stereo frame fills two entries.
  std::vector<float> samples(data.size() / sampleBytes);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = decodeSample(data.data() + i * sampleBytes, *format);
  }
  return AudioClip::fromInterleaved(name, format->channels, format->sampleRate, std::move(samples));
}

}  // namespace

ClipRef decodeWav(std::span<const std::uint8_t> bytes, const std::string& name) {
  return decode(bytes, name, name);
}

// Errors carry the full path, but the clip takes only the stem: sounds/hey.wav becomes hey.
ClipRef loadWav(const std::filesystem::path& path) {
  std::string bytes;
  try {
    bytes = platform::app::readInputFile(path, platform::app::files::kSound);
  } catch (const platform::app::InputFileError& e) {
    throw AudioError(e.what());
  }
  return decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), path.stem().string(),
                path.string());
}

std::vector<std::uint8_t> encodeWav(std::span<const float> interleaved, int channels,
                                    int sampleRate, WavFormat format) {
  const int bits = format == WavFormat::Pcm8    ? 8
                   : format == WavFormat::Pcm16 ? 16
                   : format == WavFormat::Pcm24 ? 24
                                                : 32;
  const auto dataBytes = std::uint32_t(interleaved.size() * std::size_t(bits / 8));
  const auto blockAlign = std::uint32_t(channels * bits / 8);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36. With those 8 bytes the header is the 44 reserved above.
  put32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, format == WavFormat::Float32 ? kTagFloat : kTagPcm);
  put16(out, std::uint32_t(channels));
  put32(out, std::uint32_t(sampleRate));
  // Bytes per second: 48000 Hz in 16-bit stereo has a block of 4, giving 192000.
  put32(out, std::uint32_t(sampleRate) * blockAlign);
  put16(out, blockAlign);
  put16(out, std::uint32_t(bits));
  putTag(out, "data");
  put32(out, dataBytes);
  for (const float v : interleaved) {
    switch (format) {
      case WavFormat::Pcm8:
        // Shifts the signed range to the unsigned bytes that decodeSample expects: 0.0 is stored
        // as 128, and 1.0 is clamped to 127 and stored as 255.
        out.push_back(std::uint8_t(quantise(v, 128, -128, 127) + 128));
        break;
      case WavFormat::Pcm16:
        put16(out, std::uint16_t(toPcm16(v)));
        break;
      case WavFormat::Pcm24: {
        // The conversion to unsigned keeps the two's complement bits, so the low three bytes are
        // the 24-bit sample: -1 is written as FF FF FF.
        const auto s = std::uint32_t(quantise(v, 8388608, -8388608, 8388607));
        out.push_back(std::uint8_t(s));
        out.push_back(std::uint8_t(s >> 8));
        out.push_back(std::uint8_t(s >> 16));
        break;
      }
      case WavFormat::Pcm32:
        put32(out, std::uint32_t(quantise(v, 2147483648.0, INT32_MIN, INT32_MAX)));
        break;
      case WavFormat::Float32:
        // Stored bit for bit with no clamping, so values beyond 1.0 survive in a float file.
        put32(out, std::bit_cast<std::uint32_t>(v));
        break;
    }
  }
  return out;
}

std::vector<std::uint8_t> encodeWav(const AudioClip& clip, WavFormat format) {
  if (!clip.isPcm16()) return encodeWav(clip.floatSamples(), clip.channels(), kSampleRate, format);
  // Each 16-bit sample is exact as a float, so a 16-bit file gets back the very samples.
  return encodeWav(clip.samples().copy(), clip.channels(), kSampleRate, format);
}

void saveWav(const std::filesystem::path& path, const AudioClip& clip, WavFormat format) {
  // Encodes the whole file in memory before writing, so a failure while encoding leaves the disk
  // untouched.
  const auto bytes = encodeWav(clip, format);
  try {
    platform::app::writeOutputFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const platform::app::OutputFileError& e) {
    throw AudioError(path.string() + ": cannot write file: " + e.what());
  }
}

}  // namespace platform::audio
