#include "platform/audio/ClipLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/audio/AudioError.h"
#include "platform/audio/AudioTestClips.h"
#include "platform/audio/Synthesiser.h"
#include "platform/audio/Wav.h"

namespace platform::audio {
namespace {

// One synthesis for the whole suite; it is what the game does at start-up.
const ClipLibrary& library() {
  static const ClipLibrary lib = ClipLibrary::synthesised();
  return lib;
}

TEST(ClipLibrary, HoldsEverySoundTheGameAsksFor) {
  for (const char* name : {"gunshot_pistol", "gunshot_rifle", "gunshot_shotgun", "gunshot_sniper",
                           "dry_click",      "reload",        "ready",           "pull",
                           "shell",          "head_shot",     "shout_hey",       "shout_go",
                           "shout_stop",     "death_aargh",   "death_ugh",       "death_no",
                           "bottle_crunch",  "button_click",  "play_click",      "reward",
                           "level_complete", "game_over",     "cash_count",      "checkpoint",
                           "music_menu",     "music_game"}) {
    EXPECT_TRUE(library().contains(name)) << name;
  }
  EXPECT_EQ(library().size(), synthesisedClipNames().size());
}

TEST(ClipLibrary, LooksUpByNameAndListsNamesSorted) {
  ClipLibrary lib;
  lib.add(test::constantClip(10, 0.1f, "b"));
  lib.add(test::constantClip(10, 0.2f, "a"));
  lib.add(test::constantClip(20, 0.3f, "b"));  // replaces
  EXPECT_EQ(lib.names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(lib.get("b")->frames(), 20);
  EXPECT_EQ(lib.find("c"), nullptr);
  try {
    lib.get("gunshot_laser");
    FAIL() << "expected an error";
  } catch (const AudioError& e) {
    EXPECT_NE(std::string(e.what()).find("gunshot_laser"), std::string::npos);
  }
  EXPECT_THROW(synthesiseClip("gunshot_laser"), AudioError);
}

bool sameSamples(const AudioClip& a, const AudioClip& b) {
  if (a.channels() != b.channels() || a.samples().size() != b.samples().size()) return false;
  for (std::size_t i = 0; i < a.samples().size(); ++i)
    if (a.samples()[i] != b.samples()[i]) return false;
  return true;
}

TEST(ClipLibrary, KeptSoundsAreReadBackSampleForSample) {
  // A later run reads the sound instead of making it; a damaged file is made again and
  // mended; a folder that cannot be written changes nothing but the speed.
  const auto root = std::filesystem::temp_directory_path() / ("clip-cache-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  const std::string name = "gunshot_rifle";
  const auto file = root / std::string(ClipLibrary::synthesiserVersion()) / (name + ".wav");
  {
    ClipLibrary first = ClipLibrary::synthesised();
    first.keepIn(root);
    EXPECT_TRUE(sameSamples(*first.get(name), *library().get(name)));
  }
  ASSERT_TRUE(std::filesystem::is_regular_file(file));
  // Kept as 16-bit samples, in memory and on disk alike.
  EXPECT_TRUE(library().get(name)->isPcm16());
  EXPECT_TRUE(loadWav(file)->isPcm16());
  EXPECT_EQ(std::filesystem::file_size(file), 44 + 2 * library().get(name)->samples().size());
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));

  // Read back: the file's samples, proven by changing one of them on disk.
  auto bytes = encodeWav(*loadWav(file), WavFormat::Float32);
  const ClipRef original = library().get(name);
  std::vector<float> marked = original->samples().copy();
  marked[0] = 0.25f;
  const AudioClip markedClip(name, original->channels(), marked);
  saveWav(file, markedClip, WavFormat::Float32);
  {
    ClipLibrary later = ClipLibrary::synthesised();
    later.keepIn(root);
    EXPECT_TRUE(sameSamples(*later.get(name), markedClip)) << "read from the file, not made";
  }

  // A damaged file is made afresh and written over.
  bytes.resize(bytes.size() / 3);
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), 40);
  {
    ClipLibrary mended = ClipLibrary::synthesised();
    mended.keepIn(root);
    EXPECT_TRUE(sameSamples(*mended.get(name), *original));
  }
  EXPECT_TRUE(sameSamples(*loadWav(file), *original));

  // A file where the folder should be: nothing is kept, every sound still comes.
  std::filesystem::remove_all(root);
  std::ofstream(root) << "in the way";
  ClipLibrary blocked = ClipLibrary::synthesised();
  blocked.keepIn(root);
  EXPECT_TRUE(sameSamples(*blocked.get(name), *original));
  std::filesystem::remove_all(root);
}

TEST(Synthesiser, SameNameGivesTheSameSamplesEveryTime) {
  for (const std::string_view name : synthesisedClipNames()) {
    const ClipRef again = synthesiseClip(name);
    const ClipRef first = library().get(name);
    ASSERT_EQ(again->samples().size(), first->samples().size()) << name;
    EXPECT_TRUE(sameSamples(*again, *first)) << name;
  }
}

TEST(Synthesiser, EverySoundIsAudibleCleanAndStartsPromptly) {
  for (const std::string& name : library().names()) {
    const ClipRef clip = library().get(name);
    float peak = 0;
    std::int64_t onset = -1;
    for (std::size_t i = 0; i < clip->samples().size(); ++i) {
      const float s = clip->samples()[i];
      ASSERT_TRUE(std::isfinite(s)) << name;
      peak = std::max(peak, std::abs(s));
      if (onset < 0 && std::abs(s) > 0.02f) onset = std::int64_t(i) / clip->channels();
    }
    EXPECT_GT(peak, 0.3f) << name;
    EXPECT_LE(peak, 1.0f) << name;
    // Scheduled shots and clicks must sound on the sample they are scheduled for.
    const double limit = name.starts_with("gunshot") || name.ends_with("click") ? 0.001 : 0.06;
    EXPECT_LE(double(onset) / kSampleRate, limit) << name;
    // Effects end in silence; the music loops carry on into their own start.
    const float last = std::abs(clip->samples().back());
    if (!name.starts_with("music")) {
      EXPECT_LT(last, 1e-3f) << name;
    }
  }
}

TEST(Synthesiser, MusicLoopsAreStereoAndJoinWithoutASeam) {
  for (const char* name : {"music_menu", "music_game"}) {
    const ClipRef clip = library().get(name);
    EXPECT_EQ(clip->channels(), 2) << name;
    EXPECT_GE(clip->length(), 4.0) << name;
    // Played looped, the step from the last frame to the first is no bigger than a typical
    // step between neighbours.
    const auto s = clip->samples();
    std::vector<float> steps;
    for (std::size_t i = 2; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 2]));
    std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() / 2), steps.end());
    const float typical = steps[steps.size() / 2];
    for (int c = 0; c < 2; ++c) {
      const float seam = std::abs(s[std::size_t(c)] - s[s.size() - 2 + std::size_t(c)]);
      EXPECT_LT(seam, typical) << name << " channel " << c;
    }
  }
}

// What a listener tells sounds apart by: how long they last, how their loudness moves over
// time, and how bright they are.
struct Signature {
  double seconds;
  std::array<float, 16> envelope;  // RMS in 16 slices of the clip, peak slice = 1
  double brightness;               // zero crossings per second
};

Signature signatureOf(const AudioClip& clip) {
  Signature sig{clip.length(), {}, 0};
  const std::int64_t frames = clip.frames();
  const auto s = clip.samples();
  const int ch = clip.channels();
  auto mono = [&](std::int64_t k) {
    return ch == 1 ? s[std::size_t(k)] : 0.5f * (s[std::size_t(2 * k)] + s[std::size_t(2 * k + 1)]);
  };
  float loudest = 0;
  for (int slice = 0; slice < 16; ++slice) {
    double sum = 0;
    const std::int64_t a = frames * slice / 16, b = frames * (slice + 1) / 16;
    for (std::int64_t k = a; k < b; ++k) sum += double(mono(k)) * mono(k);
    sig.envelope[std::size_t(slice)] =
        float(std::sqrt(sum / double(std::max<std::int64_t>(1, b - a))));
    loudest = std::max(loudest, sig.envelope[std::size_t(slice)]);
  }
  for (float& e : sig.envelope) e /= loudest;
  int crossings = 0;
  for (std::int64_t k = 1; k < frames; ++k) crossings += (mono(k - 1) < 0) != (mono(k) < 0);
  sig.brightness = crossings / sig.seconds;
  return sig;
}

double distance(const Signature& a, const Signature& b) {
  double shape = 0;
  for (std::size_t i = 0; i < 16; ++i) shape += std::abs(a.envelope[i] - b.envelope[i]) / 16;
  return std::abs(std::log(a.seconds / b.seconds)) +
         std::abs(std::log(a.brightness / b.brightness)) + shape;
}

TEST(Synthesiser, EverySoundIsDistinctFromEveryOther) {
  const auto names = library().names();
  std::vector<Signature> sigs;
  for (const auto& name : names) sigs.push_back(signatureOf(*library().get(name)));
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t j = i + 1; j < names.size(); ++j) {
      EXPECT_GT(distance(sigs[i], sigs[j]), 0.2) << names[i] << " vs " << names[j];
    }
  }
}

}  // namespace
}  // namespace platform::audio
