/*
 * Encodes clips to WAV bytes, decodes them again and compares the samples, then feeds the decoder
 * files put together by hand. The first half covers the sample formats, 16-bit conversion,
 * resampling and the way through a real file. The second half builds its files from fmtChunk() and
 * dataChunk(), which riff() joins under one RIFF header. Headers and sizes can be made to lie
 * there, so each malformed file can be checked for its own error message.
 */
#include "platform/audio/Wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>

#include <unistd.h>

#include "platform/audio/AudioError.h"

namespace platform::audio {
namespace {

std::vector<float> sine(std::int64_t frames, int channels, double freq, int rate) {
  std::vector<float> s(std::size_t(frames * channels));
  for (std::int64_t k = 0; k < frames; ++k) {
    for (int c = 0; c < channels; ++c) {
      // The right channel is quieter, so swapped channels would show.
      s[std::size_t(k * channels + c)] =
          float((c ? 0.4 : 0.9) * std::sin(2 * std::numbers::pi * freq * double(k) / rate));
    }
  }
  return s;
}

struct RoundTrip {
  WavFormat format;
  int channels;
  // One step of the integer format for 8, 16 and 24 bits. A 32-bit step is finer than a float can
  // hold, so only float rounding is allowed for there, and floats must come back unchanged.
  float tolerance;
};

class WavRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// The clip is already at kSampleRate, so no resampling takes part and the samples can be compared
// one by one.
TEST_P(WavRoundTrip, DecodesWhatWasEncoded) {
  const RoundTrip& p = GetParam();
  const AudioClip clip("tone", p.channels, sine(1000, p.channels, 440, kSampleRate));
  const ClipRef back = decodeWav(encodeWav(clip, p.format), "tone");
  ASSERT_EQ(back->channels(), p.channels);
  ASSERT_EQ(back->frames(), 1000);
  EXPECT_EQ(back->name(), "tone");
  for (std::size_t i = 0; i < clip.samples().size(); ++i) {
    ASSERT_NEAR(back->samples()[i], clip.samples()[i], p.tolerance) << "sample " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, WavRoundTrip,
                         ::testing::Values(RoundTrip{WavFormat::Pcm8, 1, 1.0f / 128},
                                           RoundTrip{WavFormat::Pcm16, 1, 1.0f / 32768},
                                           RoundTrip{WavFormat::Pcm16, 2, 1.0f / 32768},
                                           RoundTrip{WavFormat::Pcm24, 2, 1.0f / 8388608},
                                           RoundTrip{WavFormat::Pcm32, 1, 1e-7f},
                                           RoundTrip{WavFormat::Float32, 2, 0.0f}));

TEST(Wav, SixteenBitFilesAreKeptAsTheirVerySamples) {
  std::vector<std::int16_t> pcm{0, 1, -1, 32767, -32768, 12345, -54, 7};
  const AudioClip clip("pcm", 2, pcm);
  const auto bytes = encodeWav(clip, WavFormat::Pcm16);
  // A 44-byte header and two bytes per sample: the 8 samples here, 4 stereo frames, make 60 bytes.
  EXPECT_EQ(bytes.size(), 44 + 2 * pcm.size());
  const ClipRef back = decodeWav(bytes, "pcm");
  ASSERT_TRUE(back->isPcm16());
  EXPECT_EQ(std::vector<std::int16_t>(back->pcm16Samples().begin(), back->pcm16Samples().end()), pcm);
  // Samples are scaled by 1/32768, so -32768 is exactly -1 while 32767 stays just below 1.
  EXPECT_EQ(back->samples()[4], -1.0f);
  EXPECT_EQ(back->samples()[1], 1.0f / 32768);
  // A 16-bit clip written as floats reads back as the same values.
  const ClipRef floats = decodeWav(encodeWav(clip, WavFormat::Float32), "pcm");
  ASSERT_FALSE(floats->isPcm16());
  for (std::size_t i = 0; i < pcm.size(); ++i) EXPECT_EQ(floats->samples()[i], clip.samples()[i]) << i;
  // Turning the floats back into 16 bits must restore each sample, both ends of the range
  // included.
  EXPECT_EQ(AudioClip::asPcm16(floats)->pcm16Samples().size(), pcm.size());
  for (std::size_t i = 0; i < pcm.size(); ++i) EXPECT_EQ(AudioClip::asPcm16(floats)->pcm16Samples()[i], pcm[i]) << i;
}

// The value is scaled by 32768, rounded to nearest and clamped. 1.0 would become 32768, which does
// not fit, so it gives 32767, while -1.0 fits exactly. NaN becomes 0.
TEST(Wav, FloatsBecomeTheNearest16BitSample) {
  const struct {
    float in;
    std::int16_t out;
  } cases[] = {{0.0f, 0},          {1.0f / 32768, 1},      {0.4f / 32768, 0},  {0.6f / 32768, 1},
               {-0.6f / 32768, -1}, {1.0f, 32767},          {1.5f, 32767},      {-1.0f, -32768},
               {-2.0f, -32768},     {0.5f, 16384},          {std::nanf(""), 0}};
  for (const auto& c : cases) EXPECT_EQ(toPcm16(c.in), c.out) << c.in;
}

TEST(Wav, OtherSampleRatesAreResampledTo48kHz) {
  for (const int rate : {8000, 22050, 44100, 96000}) {
    // Half a second at each rate, so the result must be 24000 frames whatever the input was: 4000
    // frames at 8000 Hz or 48000 at 96000 Hz.
    const std::int64_t frames = rate / 2;
    const auto bytes = encodeWav(sine(frames, 1, 1000, rate), 1, rate, WavFormat::Float32);
    const ClipRef clip = decodeWav(bytes, "tone");
    EXPECT_EQ(clip->frames(), kSampleRate / 2) << rate;
    int crossings = 0;
    const auto s = clip->samples();
    for (std::size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    // Half a second of 1 kHz is 500 cycles with two sign changes each. The margin of 2 covers the
    // ends of the clip.
    EXPECT_NEAR(crossings, 1000, 2) << "still 1 kHz after resampling from " << rate;
  }
}

TEST(Wav, SaveThenLoadNamesTheClipAfterTheFile) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("commando_audio_" + std::to_string(::getpid()) + "_reload.wav");
  const AudioClip clip("anything", 2, sine(480, 2, 300, kSampleRate));
  saveWav(path, clip, WavFormat::Pcm24);
  const ClipRef loaded = loadWav(path);
  // Removed before the checks, so a failed one does not leave the file behind.
  std::filesystem::remove(path);
  EXPECT_EQ(loaded->name(), path.stem().string());
  EXPECT_EQ(loaded->frames(), 480);
  EXPECT_EQ(loaded->channels(), 2);
}

TEST(Wav, MissingFileNamesThePath) {
  // The message itself is checked, so the exception is caught here. FAIL() covers the case where
  // nothing is thrown.
  try {
    loadWav("/nonexistent/dir/shot.wav");
    FAIL() << "expected an error";
  } catch (const AudioError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/shot.wav"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("cannot open"), std::string::npos);
  }
}

// ---- malformed files ---------------------------------------------------------------------

struct Header {
  std::uint16_t tag = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 48000;
  std::uint16_t bits = 16;
  int blockAlign = -1;  // -1: what the other fields imply
  std::uint32_t formatSize = 16;
  std::uint16_t subFormat = 0;  // for the extensible form
};

// Writes the low bytes of v, lowest first, as WAV requires: 2 in two bytes becomes 02 00. At most
// 4 bytes may be asked for, the width of v.
void put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

std::vector<std::uint8_t> fmtChunk(const Header& h) {
  std::vector<std::uint8_t> c{'f', 'm', 't', ' '};
  // For 16-bit stereo this is 2 * 16 / 8 = 4 bytes per frame. The division rounds down, so 12-bit
  // mono would give 1, which is why that case sets its own block size.
  const auto align = std::uint32_t(h.blockAlign >= 0 ? h.blockAlign : h.channels * h.bits / 8);
  put(c, h.formatSize, 4);
  put(c, h.tag, 2);
  put(c, h.channels, 2);
  put(c, h.rate, 4);
  put(c, h.rate * align, 4);
  put(c, align, 2);
  put(c, h.bits, 2);
  // The extension adds 24 bytes to the basic 16, which matches the 40 given as the chunk size.
  if (h.formatSize >= 40) {
    put(c, 22, 2);  // extension size
    put(c, h.bits, 2);
    put(c, 0, 4);  // channel mask
    // In this form the real encoding is in the first two bytes of the GUID, while the tag field
    // only says that the header is extensible.
    put(c, h.subFormat, 2);
    for (int i = 0; i < 14; ++i) c.push_back(0);  // rest of the GUID
  }
  return c;
}

// The size written and the bytes that follow are given separately, so a chunk can promise more
// than it holds.
std::vector<std::uint8_t> dataChunk(std::uint32_t bytes, std::uint32_t claimed) {
  std::vector<std::uint8_t> c{'d', 'a', 't', 'a'};
  put(c, claimed, 4);
  c.resize(c.size() + bytes, 0);
  return c;
}

std::vector<std::uint8_t> riff(std::initializer_list<std::vector<std::uint8_t>> chunks,
                               const char* form = "WAVE") {
  std::vector<std::uint8_t> out{'R', 'I', 'F', 'F', 0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(form[i]));
  for (const auto& c : chunks) {
    for (const std::uint8_t b : c) out.push_back(b);
  }
  // The RIFF size does not count its own first 8 bytes. It is filled in last, once the chunks are
  // in place.
  const auto size = std::uint32_t(out.size() - 8);
  std::memcpy(out.data() + 4, &size, 4);
  return out;
}

TEST(Wav, ReadsTheExtensibleHeaderForm) {
  const Header h{.tag = 0xFFFE, .channels = 2, .bits = 32, .formatSize = 40, .subFormat = 3};
  // 80 bytes at 2 channels of 4 bytes each are 10 frames.
  const ClipRef clip = decodeWav(riff({fmtChunk(h), dataChunk(80, 80)}), "x");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frames(), 10);
}

TEST(Wav, SkipsUnknownAndOddSizedChunks) {
  // The chunk gives its size as 3, and a padding byte follows because RIFF chunks start at even
  // offsets. A reader that skips only 3 bytes would look for the data chunk one byte too early.
  std::vector<std::uint8_t> list{'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  const ClipRef clip = decodeWav(riff({fmtChunk({}), list, dataChunk(20, 20)}), "x");
  EXPECT_EQ(clip->frames(), 10);
}

struct BadFile {
  const char* what;
  std::vector<std::uint8_t> bytes;
  const char* message;
};

class BadWav : public ::testing::TestWithParam<BadFile> {};

// The error must start with the name given to decodeWav(), so that a failure can be traced to its
// file, and must also contain the words for this fault.
TEST_P(BadWav, FailsWithAClearMessage) {
  try {
    decodeWav(GetParam().bytes, "sounds/bad.wav");
    FAIL() << GetParam().what << ": expected an error";
  } catch (const AudioError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("sounds/bad.wav: ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
  }
}

// Sizes are chosen so that a case breaks the one rule it names. Half a frame, for example, has 6
// bytes of 4-byte frames, all present, and the truncated file promises 2000 bytes but holds 100.
INSTANTIATE_TEST_SUITE_P(
    Files, BadWav,
    ::testing::Values(
        BadFile{"empty", {}, "not a WAV file"},
        BadFile{"another RIFF form", riff({}, "AVI "), "not a WAV file"},
        BadFile{"no format", riff({dataChunk(4, 4)}), "no format chunk"},
        BadFile{"no data", riff({fmtChunk({})}), "no data chunk"},
        BadFile{"compressed", riff({fmtChunk({.tag = 2, .bits = 4}), dataChunk(4, 4)}),
                "encoding 0x0002 is not supported"},
        BadFile{"surround", riff({fmtChunk({.channels = 6}), dataChunk(12, 12)}), "6 channels"},
        BadFile{"12-bit", riff({fmtChunk({.bits = 12, .blockAlign = 2}), dataChunk(4, 4)}),
                "12-bit integer"},
        BadFile{"wrong block size", riff({fmtChunk({.blockAlign = 3}), dataChunk(6, 6)}),
                "block size 3"},
        BadFile{"zero rate", riff({fmtChunk({.rate = 0}), dataChunk(4, 4)}), "sample rate 0"},
        BadFile{"truncated", riff({fmtChunk({}), dataChunk(100, 2000)}), "truncated"},
        BadFile{"half a frame", riff({fmtChunk({.channels = 2}), dataChunk(6, 6)}),
                "middle of a frame"},
        BadFile{"no frames", riff({fmtChunk({}), dataChunk(0, 0)}), "no audio frames"},
        BadFile{"short format", riff({fmtChunk({.formatSize = 12})}), "too short"}));

}  // namespace
}  // namespace platform::audio
