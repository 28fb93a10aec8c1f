// Sound recipes: the guns (four weights and the soldiers'), weapon handling (clicks, reloads,
// pump, pull, shells, melee) and what bullets and blasts hit.
#include "platform/audio/SynthRecipes.h"
#include "platform/audio/SynthTools.h"

namespace platform::audio::recipes {

using namespace synth;

// ---- weapons -----------------------------------------------------------------------------

ClipRef gunshot(std::string name, std::uint64_t seed, const Gun& g) {
  Canvas c(g.length);
  // The crack and the action: a few milliseconds of bright noise.
  addNoise(c, {.length = 0.03,
               .gain = g.crack,
               .attack = 0.0001,
               .decay = 0.004,
               .highPass = g.crackHigh,
               .seed = seed});
  // The muzzle blast, with a falling thump under it.
  addNoise(c, {.length = g.blastDecay * 6,
               .attack = 0.0003,
               .decay = g.blastDecay,
               .lowPass = g.blastLow,
               .seed = seed + 1});
  // The note starts at 2.5 times boomFreq and falls to it, so a boomFreq of 60 sweeps from 150
  // down to 60. The length is six decays, as for the blast, so a longer decay also gets a longer
  // layer.
  addNote(c, {.length = g.boomDecay * 6,
              .freq = g.boomFreq * 2.5,
              .freqEnd = g.boomFreq,
              .gain = g.boom,
              .attack = 0.0005,
              .decay = g.boomDecay});
  // The surroundings answering.
  addNoise(c, {.start = 0.004,
               .length = g.length,
               .gain = g.tail,
               .attack = 0.015,
               .decay = g.tailDecay,
               .lowPass = g.tailLow,
               .seed = seed + 2});
  // An echoDelay of zero means a gun without an echo.
  if (g.echoDelay > 0) c.echo(g.echoDelay, g.echoGain, 1200);
  // Comes after the layers and the echo, so it works on their sum and not on each layer alone.
  // Moving it earlier would change the sound of every gun.
  c.drive(g.drive);
  return c.finish(std::move(name), 0.95f);
}

namespace {

// A metal catch or latch snapping.
void click(Canvas& c, double at, double freq, float gain, std::uint64_t seed) {
  addNoise(c, {.start = at,
               .length = 0.01,
               .gain = gain,
               .attack = 0.0001,
               .decay = 0.0015,
               .highPass = 2000,
               .seed = seed});
  // The ring takes 0.6 of the click's gain, so both parts scale together: a gain of 0.8 rings at
  // 0.48. The partials are uneven multiples of freq, which sounds like metal and not like a
  // musical note.
  addPing(c, at, freq, {1, 2.3, 3.9}, 0.012, gain * 0.6f);
}

// Something heavy seating: a short low knock.
void thunk(Canvas& c, double at, double freq, float gain) {
  // The pitch drops to 0.7 of its start, so 180 ends at 126. No noise is drawn here, which is why
  // this helper takes no seed.
  addNote(c, {.start = at,
              .length = 0.12,
              .freq = freq,
              .freqEnd = freq * 0.7,
              .gain = gain,
              .attack = 0.0005,
              .decay = 0.03});
}

// Metal sliding on metal.
void slide(Canvas& c, double at, double length, double from, double to, float gain,
           std::uint64_t seed) {
  // Attack and decay are shares of the length, so the shape holds at any duration: 0.18 gives
  // 0.054 and 0.09. The band moves from one frequency to the other, so swapping them reverses the
  // sweep.
  addNoise(c, {.start = at,
               .length = length,
               .gain = gain,
               .attack = length * 0.3,
               .decay = length * 0.5,
               .bandPass = from,
               .bandEnd = to,
               .q = 1.5,
               .seed = seed});
}

}  // namespace

ClipRef dryClick(std::string name, std::uint64_t seed) {
  Canvas c(0.09);
  click(c, 0, 3400, 1, seed);
  click(c, 0.012, 2600, 0.6f, seed + 1);
  return c.finish(std::move(name), 0.55f);
}

// A timeline of absolute starts, with silence between the magazine leaving at 0.22 and the new one
// seating at 0.5. Each noisy step has its own seed offset; the knock needs none.
ClipRef reload(std::string name, std::uint64_t seed) {
  Canvas c(1.1);
  click(c, 0, 2200, 0.8f, seed);                     // magazine catch
  slide(c, 0.04, 0.18, 1500, 900, 0.35f, seed + 1);  // magazine out
  thunk(c, 0.5, 180, 1);                             // magazine in
  // Shares its start with the knock above so that the two are heard as one event.
  click(c, 0.5, 1800, 1, seed + 2);
  slide(c, 0.8, 0.1, 1200, 2000, 0.4f, seed + 3);  // bolt back
  click(c, 0.82, 2600, 0.9f, seed + 4);
  click(c, 0.93, 3100, 1, seed + 5);  // bolt home
  return c.finish(std::move(name), 0.7f);
}

// The click at 0.06 and the knock at 0.07 both land before the slide ends at 0.08, so the shell is
// heard to stop against something.
ClipRef reloadShell(std::string name, std::uint64_t seed) {
  Canvas c(0.35);
  slide(c, 0, 0.08, 1200, 800, 0.4f, seed);
  click(c, 0.06, 2000, 0.8f, seed + 1);
  thunk(c, 0.07, 220, 0.8f);
  return c.finish(std::move(name), 0.65f);
}

// Two strokes with a gap of 0.05 between them. The first slide falls from 900 to 600 and the
// second rises from 700 to 1000, which sets back and forward apart.
ClipRef pump(std::string name, std::uint64_t seed) {
  Canvas c(0.5);
  slide(c, 0, 0.09, 900, 600, 0.6f, seed);
  click(c, 0.01, 1500, 1, seed + 1);
  slide(c, 0.14, 0.06, 700, 1000, 0.5f, seed + 2);
  click(c, 0.19, 1900, 1, seed + 3);
  thunk(c, 0.19, 150, 0.9f);
  return c.finish(std::move(name), 0.75f);
}

// A soft rustle swells and ends at 0.15, just before the two clicks, so they stand clear of it.
ClipRef ready(std::string name, std::uint64_t seed) {
  Canvas c(0.4);
  addNoise(
      c,
      {.length = 0.15, .gain = 0.4f, .attack = 0.06, .decay = 0.06, .lowPass = 2500, .seed = seed});
  click(c, 0.17, 2400, 0.9f, seed + 1);
  click(c, 0.2, 3000, 0.6f, seed + 2);
  return c.finish(std::move(name), 0.6f);
}

ClipRef pull(std::string name, std::uint64_t seed) {
  Canvas c(0.5);
  // The high q keeps the band narrow, so the rise from 400 to 1400 is heard almost as a pitch. The
  // ping at 0.42 falls just before this noise ends at 0.45.
  addNoise(c, {.length = 0.45,
               .attack = 0.2,
               .decay = 0.3,
               .bandPass = 400,
               .bandEnd = 1400,
               .q = 6,
               .seed = seed});
  addPing(c, 0.42, 3500, {1, 2.7}, 0.05, 0.3f);
  return c.finish(std::move(name), 0.6f);
}

ClipRef shell(std::string name, std::uint64_t seed) {
  Canvas c(0.5);
  Rng rng(seed);
  // The gaps between bounces shrink, 0.12, 0.09, 0.06 and 0.04, while the gains fall, as for a
  // case coming to rest. Both tables are read by the same index, and the loop's 5 must match their
  // size.
  constexpr double kBounce[] = {0, 0.12, 0.21, 0.27, 0.31};
  constexpr float kGain[] = {1, 0.55f, 0.35f, 0.2f, 0.1f};
  for (int i = 0; i < 5; ++i) {
    // Each bounce draws a slightly different pitch around 4200. The draws come from the clip's
    // seed, so the same seed repeats the same bounces.
    addPing(c, kBounce[i], 4200 * (1 + 0.03 * rng.bipolar()), {1, 2.76, 5.40, 8.93}, 0.03,
            kGain[i]);
  }
  return c.finish(std::move(name), 0.5f);
}

ClipRef meleeSwing(std::string name, std::uint64_t seed) {
  Canvas c(0.35);
  // The long attack of 0.14 makes a swell and not a hit, while the rising band suggests speed.
  addNoise(c, {.length = 0.3,
               .attack = 0.14,
               .decay = 0.06,
               .bandPass = 350,
               .bandEnd = 1600,
               .q = 2,
               .seed = seed});
  return c.finish(std::move(name), 0.7f);
}

ClipRef block(std::string name, std::uint64_t seed) {
  Canvas c(0.25);
  thunk(c, 0, 200, 1);
  addNoise(c, {.length = 0.1, .gain = 0.6f, .decay = 0.03, .bandPass = 700, .q = 1, .seed = seed});
  return c.finish(std::move(name), 0.7f);
}

// ---- hits --------------------------------------------------------------------------------

ClipRef headShot(std::string name, std::uint64_t seed) {
  Canvas c(0.45);
  addNote(c, {.length = 0.35, .freq = 120, .freqEnd = 50, .attack = 0.0005, .decay = 0.07});
  addNoise(c, {.length = 0.2, .gain = 0.8f, .decay = 0.05, .bandPass = 900, .q = 1, .seed = seed});
  addNoise(c, {.length = 0.25, .gain = 0.6f, .decay = 0.08, .lowPass = 600, .seed = seed + 1});
  addNoise(c, {.length = 0.01,
               .gain = 0.7f,
               .attack = 0.0001,
               .decay = 0.003,
               .highPass = 3000,
               .seed = seed + 2});
  // The bright ring that tells a head shot from any other hit.
  addPing(c, 0.01, 2600, {1, 2.4}, 0.12, 0.5f);
  return c.finish(std::move(name), 0.9f);
}

// Built like the head shot, from a falling note and noise bursts, but without the ring. Adding a
// bright ping here would blur the difference between the two.
ClipRef bulletHit(std::string name, std::uint64_t seed) {
  Canvas c(0.35);
  addNote(c, {.length = 0.3, .freq = 100, .freqEnd = 55, .attack = 0.0005, .decay = 0.06});
  addNoise(c, {.length = 0.2, .gain = 0.7f, .decay = 0.04, .lowPass = 900, .seed = seed});
  addNoise(
      c, {.length = 0.04, .gain = 0.3f, .decay = 0.01, .bandPass = 2500, .q = 1, .seed = seed + 1});
  return c.finish(std::move(name), 0.85f);
}

ClipRef impact(std::string name, std::uint64_t seed) {
  Canvas c(0.25);
  addNoise(c, {.length = 0.15, .decay = 0.025, .bandPass = 2200, .q = 0.8, .seed = seed});
  addNoise(c, {.length = 0.2, .gain = 0.6f, .decay = 0.05, .lowPass = 500, .seed = seed + 1});
  click(c, 0, 2800, 0.4f, seed + 2);
  return c.finish(std::move(name), 0.7f);
}

ClipRef ricochet(std::string name, std::uint64_t seed) {
  Canvas c(0.6);
  addNoise(c, {.length = 0.02, .attack = 0.0001, .decay = 0.004, .highPass = 3000, .seed = seed});
  // The whine: a pitch falling from 3400 to 1300 with vibrato, under a burst of only 0.02 that
  // marks the strike.
  addNote(c, {.length = 0.5,
              .freq = 3400,
              .freqEnd = 1300,
              .gain = 0.6f,
              .attack = 0.005,
              .decay = 0.18,
              .vibrato = 0.3});
  return c.finish(std::move(name), 0.7f);
}

ClipRef explosion(std::string name, std::uint64_t seed) {
  Canvas c(2.2);
  addNoise(c, {.length = 2.2, .attack = 0.002, .decay = 0.45, .lowPass = 700, .seed = seed});
  addNote(c,
          {.length = 1.5, .freq = 70, .freqEnd = 28, .gain = 1.2f, .attack = 0.002, .decay = 0.35});
  // The blast uses seed, these draws use seed + 1 and the debris seed + 2 to seed + 41, so no two
  // share a seed.
  Rng rng(seed + 1);
  for (int i = 0; i < 40; ++i) {  // debris
    // Draws one after the other, never two in one expression or call: the compiler picks the
    // order of those, and the browser build must sound as the desktop one.
    const double u = rng.uniform(), v = rng.uniform();
    // The product of two draws between 0 and 1 leans towards zero, so debris is dense early and
    // thins out: two draws of 0.5 give a start of 0.3, and the latest possible is 1.2.
    addNoise(c, {.start = 1.2 * u * v,
                 .length = 0.01,
                 .gain = rng.range(0.1f, 0.4f),
                 .decay = 0.003,
                 .highPass = 1500,
                 .seed = seed + 2 + std::uint64_t(i)});
  }
  c.echo(0.45, 0.3f, 800);
  c.drive(2.5f);
  return c.finish(std::move(name), 0.95f);
}

ClipRef bottleCrunch(std::string name, std::uint64_t seed) {
  Canvas c(0.9);
  addNoise(c, {.length = 0.3, .decay = 0.05, .bandPass = 3000, .q = 0.7, .seed = seed});
  addNoise(c, {.length = 0.15, .gain = 0.5f, .decay = 0.03, .lowPass = 1200, .seed = seed + 1});
  Rng rng(seed + 2);
  for (int i = 0; i < 28; ++i) {  // shards, thickest at the start
    const double u = rng.uniform();
    // Squaring the draw crowds the shards towards the start: 0.5 gives 0.125, so half of the draws
    // land in the first quarter of the 0.5 span.
    const double at = 0.5 * u * u;
    // Declarators in one declaration are evaluated left to right, so these three draws keep a
    // fixed order on every compiler. Moving them into the call below would lose that.
    const float pitch = rng.range(2500, 7500), decay = rng.range(0.02f, 0.07f), gain = rng.range(0.6f, 1.0f);
    // Later shards are softer: the factor is 0.85 at 0.125 and 0.4 at 0.5, the latest start, so it
    // stays positive.
    addPing(c, at, pitch, {1, 1.48, 2.21, 2.93}, decay, gain * float(1 - at * 1.2));
  }
  return c.finish(std::move(name), 0.8f);
}

}  // namespace platform::audio::recipes
