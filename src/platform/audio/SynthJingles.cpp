// Sound recipes: menu clicks, rewards and pick-ups, the level's fanfares, and bullet time.
#include "platform/audio/SynthRecipes.h"
#include "platform/audio/SynthTools.h"

namespace platform::audio::recipes {

using namespace synth;

// ---- menus and rewards -------------------------------------------------------------------

ClipRef buttonClick(std::string name, std::uint64_t seed) {
  // Gains in these recipes only set the balance between layers, because finish rescales the summed
  // clip to the peak it is given. The sound is over by 0.03 s, so the closing 5 ms fade falls on
  // silence here.
  Canvas c(0.06);
  addNote(c, {.length = 0.03, .freq = 1900, .freqEnd = 1400, .attack = 0.0002, .decay = 0.006});
  // With a 4 ms burst, the fixed 2 ms release in addNoise already takes up its second half.
  addNoise(c, {.length = 0.004,
               .gain = 0.5f,
               .attack = 0.0001,
               .decay = 0.001,
               .highPass = 3000,
               .seed = seed});
  return c.finish(std::move(name), 0.6f);
}

// The seed is left unnamed because no noise is drawn, but it stays in the signature so the recipe
// can be called like its neighbours.
ClipRef playClick(std::string name, std::uint64_t) {
  Canvas c(0.14);
  addNote(c, {.length = 0.05,
              .freq = 520,
              .freqEnd = 1040,
              .wave = Wave::Square,
              .attack = 0.001,
              .decay = 0.03,
              .lowPass = 3000});
  // Starts 5 ms after the first note ends and at the 1040 Hz that its sweep was heading for, so
  // the two are heard as one rising gesture.
  addNote(
      c,
      {.start = 0.055, .length = 0.06, .freq = 1040, .gain = 0.7f, .attack = 0.001, .decay = 0.03});
  return c.finish(std::move(name), 0.6f);
}

namespace {

// The ratios are mostly not whole numbers, which makes the tone metallic rather than organ-like.
// The lowest partial lasts six times the decay, so a decay of 0.3 draws 1.8 s, and Canvas::add
// drops whatever passes the end of the clip.
void bell(Canvas& c, double at, double midi, double decay, float gain) {
  addPing(c, at, midiToHz(midi), {1, 2.0, 2.76, 4.07}, decay, gain);
}

}  // namespace

ClipRef reward(std::string name, std::uint64_t seed) {
  Canvas c(1.1);
  constexpr double kNotes[] = {84, 88, 91, 96, 100};
  // A rising C major arpeggio, one bell every 70 ms, the last at 0.28 s. That bell is cut at 1.1 s
  // with about 6% of its level left, and the fade in finish hides the cut. The loop count must
  // match the size of kNotes.
  for (int i = 0; i < 5; ++i) bell(c, 0.07 * i, kNotes[i], 0.3, 1);
  // The decay already runs during the attack, so this shimmer tops out at 0.2 s with
  // exp(-0.2/0.3), about half of its nominal gain.
  addNoise(
      c,
      {.length = 0.8, .gain = 0.1f, .attack = 0.2, .decay = 0.3, .highPass = 6000, .seed = seed});
  return c.finish(std::move(name), 0.7f);
}

ClipRef checkpoint(std::string name, std::uint64_t) {
  Canvas c(1.0);
  // Two bells a fourth apart (83 to 88). Both are still ringing when the canvas ends at 1.0 s, so
  // they too rely on the closing fade.
  bell(c, 0, 83, 0.4, 1);
  bell(c, 0.16, 88, 0.4, 1);
  return c.finish(std::move(name), 0.7f);
}

ClipRef cashCount(std::string name, std::uint64_t seed) {
  Canvas c(1.6);
  for (int i = 0; i < 15; ++i) {  // coins, two by two
    // Even steps ring at 3900 Hz and odd ones at 3300. The last of the fifteen starts at 0.065 *
    // 14 = 0.91 s and its lowest partial lasts 0.15 s, so it runs into the closing hit at 1.02 s;
    // keep the two timings together.
    addPing(c, 0.065 * i, i % 2 ? 3300 : 3900, {1, 1.9, 2.8}, 0.025, 0.6f);
  }
  addNoise(
      c,
      {.start = 1.02, .length = 0.08, .gain = 0.8f, .decay = 0.02, .highPass = 2500, .seed = seed});
  // These three pings share the start of the noise burst above, so they sound as one strike. They
  // would ring for 2.1 s, but the canvas ends 0.58 s after they start.
  for (const double f : {2100.0, 2650.0, 3150.0}) addPing(c, 1.02, f, {1, 2.4}, 0.35, 1);
  return c.finish(std::move(name), 0.7f);
}

ClipRef pickup(std::string name, std::uint64_t) {
  Canvas c(0.3);
  // With no decay given, the level holds until the default 10 ms release, which ends just as the
  // second note, a fifth higher, begins at 0.07 s.
  addNote(c, {.length = 0.07, .freq = midiToHz(81), .wave = Wave::Square, .lowPass = 3500});
  addNote(c, {.start = 0.07,
              .length = 0.14,
              .freq = midiToHz(88),
              .wave = Wave::Square,
              .decay = 0.08,
              .lowPass = 3500});
  return c.finish(std::move(name), 0.6f);
}

ClipRef pickupFull(std::string name, std::uint64_t) {
  Canvas c(0.35);
  // Sags by a semitone; after a 40 ms gap the second buzz sags by two, which makes it sound like a
  // refusal.
  addNote(c, {.length = 0.1,
              .freq = midiToHz(52),
              .freqEnd = midiToHz(51),
              .wave = Wave::Saw,
              .lowPass = 1200});
  addNote(c, {.start = 0.14,
              .length = 0.14,
              .freq = midiToHz(52),
              .freqEnd = midiToHz(50),
              .wave = Wave::Saw,
              .lowPass = 1200});
  return c.finish(std::move(name), 0.6f);
}

namespace {

// A bright, slightly brassy voice for fanfares.
void brass(Canvas& c, double at, double length, double midi, float gain) {
  // The 20 ms attack and 50 ms release leave 50 ms at full level in the shortest 0.12 s notes.
  // Much shorter notes would never reach it.
  addNote(c, {.start = at,
              .length = length,
              .freq = midiToHz(midi),
              .wave = Wave::Square,
              .gain = gain,
              .attack = 0.02,
              .release = 0.05,
              .lowPass = 2500});
  addNote(c, {.start = at,
              .length = length,
              .freq = midiToHz(midi + 12),
              .wave = Wave::Triangle,
              .gain = gain * 0.3f,
              .attack = 0.02,
              .release = 0.05});
}

}  // namespace

ClipRef levelComplete(std::string name, std::uint64_t) {
  Canvas c(2.1);
  // The short notes are spaced 10 ms wider than they last, so repeated attacks stay distinct. The
  // last one starts at 0.84 s, a time repeated in the chord and the drum below, which must move
  // with it.
  brass(c, 0.0, 0.12, 67, 1);
  brass(c, 0.13, 0.12, 72, 1);
  brass(c, 0.26, 0.12, 76, 1);
  brass(c, 0.39, 0.28, 79, 1);
  brass(c, 0.7, 0.12, 76, 1);
  brass(c, 0.84, 1.0, 79, 1);
  // A C major triad under the final note. It lasts 0.1 s longer and ends at 1.94 s, inside the 2.1
  // s canvas.
  for (const double n : {60.0, 64.0, 67.0}) {
    addNote(c, {.start = 0.84,
                .length = 1.1,
                .freq = midiToHz(n),
                .wave = Wave::Triangle,
                .gain = 0.35f,
                .attack = 0.03,
                .release = 0.4});
  }
  for (const double at : {0.0, 0.84}) {  // timpani
    addNote(c, {.start = at,
                .length = 0.6,
                .freq = 98,
                .freqEnd = 90,
                .gain = 0.8f,
                .attack = 0.001,
                .decay = 0.2});
  }
  return c.finish(std::move(name), 0.7f);
}

ClipRef gameOver(std::string name, std::uint64_t) {
  Canvas c(2.6);
  constexpr double kMelody[] = {67, 66, 65};
  for (int i = 0; i < 3; ++i) {
    // Each note falls a semitone and leaves a 40 ms gap. The 0.42 s step puts the fourth note at 3
    // * 0.42 = 1.26 s, where the long ending starts.
    addNote(c, {.start = 0.42 * i,
                .length = 0.38,
                .freq = midiToHz(kMelody[i]),
                .wave = Wave::Saw,
                .attack = 0.02,
                .release = 0.08,
                .vibrato = 0.15,
                .lowPass = 1400});
  }
  addNote(c, {.start = 1.26,
              .length = 1.2,
              .freq = midiToHz(64),
              .wave = Wave::Saw,
              .attack = 0.02,
              .release = 0.5,
              .vibrato = 0.3,
              .lowPass = 1400});
  // A C minor triad, held for exactly the span of the last melody note and kept darker by a lower
  // cutoff.
  for (const double n : {48.0, 51.0, 55.0}) {
    addNote(c, {.start = 1.26,
                .length = 1.2,
                .freq = midiToHz(n),
                .wave = Wave::Saw,
                .gain = 0.3f,
                .attack = 0.05,
                .release = 0.5,
                .lowPass = 800});
  }
  return c.finish(std::move(name), 0.7f);
}

// ---- bullet time -------------------------------------------------------------------------

// Time slowing down: a rush of air sinking into a deep, stretched heartbeat of a tone.
ClipRef bulletTimeIn(std::string name, std::uint64_t seed) {
  Canvas c(1.3);
  addNoise(c, {.length = 1.1,
               .gain = 0.6f,
               .attack = 0.05,
               .decay = 0.45,
               .bandPass = 2600,
               .bandEnd = 180,
               .q = 1.4,
               .seed = seed});
  // The sweep is exponential, so halfway through it is at sqrt(520 * 55), about 169 Hz, not at the
  // arithmetic middle.
  addNote(c, {.length = 1.25, .freq = 520, .freqEnd = 55, .gain = 0.7f, .attack = 0.02, .release = 0.4});
  addNote(c, {.start = 0.05, .length = 1.2, .freq = 260, .freqEnd = 40, .wave = Wave::Triangle, .gain = 0.4f,
              .attack = 0.05, .release = 0.5, .lowPass = 900});
  // Has to follow all the layers, since echo copies only what is already on the canvas, and
  // precede finish, which sets the final peak.
  c.echo(0.18, 0.35f, 700);
  return c.finish(std::move(name), 0.8f);
}

// Time catching up again: the same tone climbing back and a short rush forward.
ClipRef bulletTimeOut(std::string name, std::uint64_t seed) {
  Canvas c(0.8);
  addNote(c, {.length = 0.7, .freq = 60, .freqEnd = 480, .gain = 0.6f, .attack = 0.03, .release = 0.15});
  // The decay is shorter than the attack and the two multiply, so the rush peaks 0.12 s in, at
  // about 0.37 s of the clip, and not at the end of its attack.
  addNoise(c, {.start = 0.25,
               .length = 0.5,
               .gain = 0.7f,
               .attack = 0.2,
               .decay = 0.12,
               .bandPass = 300,
               .bandEnd = 3200,
               .q = 1.2,
               .seed = seed});
  return c.finish(std::move(name), 0.8f);
}

}  // namespace platform::audio::recipes
