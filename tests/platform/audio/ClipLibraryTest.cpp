#include "platform/audio/ClipLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioError.h"
#include "platform/audio/AudioTestClips.h"
#include "platform/audio/Synthesiser.h"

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

TEST(ClipLibrary, SoundsMadeAheadAreTheSoundsMadeOnDemand) {
  // Asked for at once (before the worker got there, or while it makes them), later (made by
  // then), replaced by a loaded sound, and left behind when the library goes.
  ClipLibrary ahead = ClipLibrary::synthesised();
  ahead.synthesiseAhead();
  const auto names = synthesisedClipNames();
  ahead.add(test::constantClip(10, 0.5f, std::string(names[1])));
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i == 1) continue;
    const ClipRef clip = ahead.get(names[i]);
    const ClipRef reference = library().get(names[i]);
    ASSERT_EQ(clip->samples().size(), reference->samples().size()) << names[i];
    EXPECT_EQ(std::memcmp(clip->samples().data(), reference->samples().data(),
                          clip->samples().size() * sizeof(float)),
              0)
        << names[i];
  }
  EXPECT_EQ(ahead.get(names[1])->frames(), 10) << "the loaded sound stays";
  EXPECT_EQ(ahead.size(), names.size());

  ClipLibrary leftBehind = ClipLibrary::synthesised();
  leftBehind.synthesiseAhead();
  ClipLibrary moved = std::move(leftBehind);
  EXPECT_TRUE(moved.get(names[0]));
}

TEST(Synthesiser, SameNameGivesTheSameSamplesEveryTime) {
  for (const std::string_view name : synthesisedClipNames()) {
    const ClipRef again = synthesiseClip(name);
    const ClipRef first = library().get(name);
    ASSERT_EQ(again->samples().size(), first->samples().size()) << name;
    EXPECT_EQ(std::memcmp(again->samples().data(), first->samples().data(),
                          again->samples().size() * sizeof(float)),
              0)
        << name;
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
