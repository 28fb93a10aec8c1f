// Sound recipes: the menu's and the level's music loops.
#include "platform/audio/SynthRecipes.h"
#include "platform/audio/SynthTools.h"

namespace platform::audio::recipes {

using namespace synth;

// ---- music -------------------------------------------------------------------------------

// Eight seconds at 120 beats a minute: a calm Am-F-C-G with pad, bass and arpeggio.
ClipRef musicMenu(std::string name, std::uint64_t seed) {
  // Four bars of 2 s fill the canvas exactly. It wraps because notes overrun: the last bar's pad
  // starts at 6 s and lasts 2.2 s, so its final 0.2 s lands on the start of the loop.
  Canvas c(8.0, 2, true);
  // The C chord is written with G at the bottom so that the pad moves by small steps; the bass row
  // below supplies the true roots.
  constexpr double kChords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
  constexpr double kRoots[4] = {45, 41, 48, 43};
  constexpr int kArp[8] = {0, 1, 2, 1, 0, 1, 2, 1};
  for (int bar = 0; bar < 4; ++bar) {
    const double t0 = 2.0 * bar;
    for (int n = 0; n < 3; ++n) {
      // Each chord note is drawn twice, detuned by 0.1% down on the left and up on the right. At
      // 220 Hz that is 219.78 against 220.22, a slow beat that widens the pad.
      for (const float side : {-0.5f, 0.5f}) {
        addNote(c, {.start = t0,
                    .length = 2.2,
                    .freq = midiToHz(kChords[bar][n]) * (1 + 0.002 * side),
                    .wave = Wave::Triangle,
                    .gain = 0.12f,
                    .attack = 0.35,
                    .release = 0.5,
                    .pan = side});
      }
    }
    // Offsets are in seconds, so at half a second a beat these fall on beats one and three.
    for (const double beat : {0.0, 1.0}) {
      addNote(c, {.start = t0 + beat,
                  .length = 0.9,
                  .freq = midiToHz(kRoots[bar]),
                  .wave = Wave::Triangle,
                  .gain = 0.45f,
                  .attack = 0.005,
                  .decay = 0.6});
    }
    // The root an octave up on the bar's last eighth note, leading into the next bar.
    addNote(c, {.start = t0 + 1.75,
                .length = 0.25,
                .freq = midiToHz(kRoots[bar] + 12),
                .wave = Wave::Triangle,
                .gain = 0.25f,
                .attack = 0.005,
                .decay = 0.2});
    for (int i = 0; i < 8; ++i) {
      // kArp picks chord tones up and down, raised an octave to stay clear of the pad, and
      // alternates sides from note to note.
      addNote(c, {.start = t0 + 0.25 * i,
                  .length = 0.22,
                  .freq = midiToHz(kChords[bar][kArp[i]] + 12),
                  .wave = Wave::Triangle,
                  .gain = 0.14f,
                  .attack = 0.003,
                  .decay = 0.15,
                  .pan = i % 2 ? 0.35f : -0.35f});
      // Ticks fall midway between arpeggio notes. The seed offset bar * 8 + i runs from 0 to 31
      // without repeats, so no two ticks share a seed, yet the loop comes out the same for the
      // same seed.
      addNoise(c, {.start = t0 + 0.25 * i + 0.125,
                   .length = 0.04,
                   .gain = 0.06f,
                   .decay = 0.012,
                   .highPass = 7000,
                   .pan = 0.2f,
                   .seed = seed + std::uint64_t(bar * 8 + i)});
    }
  }
  return c.finish(std::move(name), 0.5f);
}

// 6.4 seconds at 150 beats a minute: driving drums, an E-minor bass riff and stabs.
ClipRef musicGame(std::string name, std::uint64_t seed) {
  // Four bars of sixteen 0.1 s steps make 6.4 s. Changing kStep alone would break this, as the bar
  // length of 1.6 and the note lengths are written out separately.
  Canvas c(6.4, 2, true);
  constexpr double kStep = 0.1;  // a sixteenth
  constexpr double kRiff[2][8] = {{40, 40, 52, 40, 43, 40, 47, 45},
                                  {40, 40, 52, 40, 43, 45, 47, 50}};
  // Raised before each noise burst so that no two share a seed. Adding a burst in the middle
  // shifts the seeds of those drawn after it and so slightly alters their sound.
  std::uint64_t noiseSeed = seed;
  for (const float side : {-0.3f, 0.3f}) {  // drone
    // Drawn 0.2 s longer than the loop. At the seam its release has fallen to 0.4 of full level,
    // and the rest is folded under the new attack, so the drone dips there instead of stopping.
    addNote(c, {.length = 6.6,
                .freq = midiToHz(side < 0 ? 52 : 59),
                .wave = Wave::Saw,
                .gain = 0.07f,
                .attack = 0.5,
                .release = 0.5,
                .pan = side,
                .lowPass = 700});
  }
  for (int bar = 0; bar < 4; ++bar) {
    const double t0 = 1.6 * bar;
    for (int i = 0; i < 8; ++i) {
      // Bass notes come every two steps. The comparison bar == 3 serves as the row index: 0 for
      // the first three bars, 1 for the varied last one.
      addNote(c, {.start = t0 + 2 * kStep * i,
                  .length = 0.18,
                  .freq = midiToHz(kRiff[bar == 3][i]),
                  .wave = Wave::Saw,
                  .gain = 0.5f,
                  .attack = 0.003,
                  .decay = 0.12,
                  .lowPass = 600});
    }
    // The fast drop from 140 to 45 Hz makes a sine sound like a kick drum. Steps 6 and 11 fall off
    // the beat and push the rhythm on.
    for (const int step : {0, 6, 8, 11}) {
      addNote(c, {.start = t0 + kStep * step,
                  .length = 0.25,
                  .freq = 140,
                  .freqEnd = 45,
                  .attack = 0.001,
                  .decay = 0.08});
    }
    // A noise band and a short falling tone on beats two and four form one snare-like hit, so they
    // must share their start.
    for (const int step : {4, 12}) {
      addNoise(c, {.start = t0 + kStep * step,
                   .length = 0.2,
                   .gain = 0.55f,
                   .decay = 0.06,
                   .bandPass = 1900,
                   .q = 0.6,
                   .seed = ++noiseSeed});
      addNote(c, {.start = t0 + kStep * step,
                  .length = 0.1,
                  .freq = 190,
                  .freqEnd = 170,
                  .gain = 0.35f,
                  .attack = 0.001,
                  .decay = 0.04});
    }
    // A fill on the last three steps, following the hit on step 12 and running into the start of
    // the loop.
    if (bar == 3) {
      for (const int step : {13, 14, 15}) {
        addNoise(c, {.start = t0 + kStep * step,
                     .length = 0.1,
                     .gain = 0.3f,
                     .decay = 0.04,
                     .bandPass = 1900,
                     .q = 0.6,
                     .seed = ++noiseSeed});
      }
    }
    for (int step = 0; step < 16; step += 2) {
      addNoise(c, {.start = t0 + kStep * step,
                   .length = 0.1,
                   .gain = 0.12f,
                   .decay = step == 14 ? 0.06 : 0.01,
                   .highPass = 8000,
                   .pan = 0.3f,
                   .seed = ++noiseSeed});
    }
    // E minor stabs off the beat, the first leaning left and the second right.
    for (const int step : {3, 10}) {
      for (const double n : {64.0, 67.0, 71.0}) {
        addNote(c, {.start = t0 + kStep * step,
                    .length = 0.09,
                    .freq = midiToHz(n),
                    .wave = Wave::Square,
                    .gain = 0.06f,
                    .attack = 0.002,
                    .decay = 0.05,
                    .pan = step == 3 ? -0.4f : 0.4f,
                    .lowPass = 1800});
      }
    }
  }
  // A wrapping canvas gets no closing fade, so the overlap at the seam survives.
  return c.finish(std::move(name), 0.5f);
}

}  // namespace platform::audio::recipes
