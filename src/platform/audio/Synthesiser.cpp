/*
 * Draws short sound effects and two music loops from code and hands each out by name. A lookup in
 * the recipe table finds a function, which gets the name and a seed hashed from it, opens a
 * Canvas, adds notes, noise and pings at times in seconds, then calls finish to turn the drawing
 * into a clip. Gains inside a recipe set the balance between its layers, while the peak passed to
 * finish sets how loud the clip is beside the others. Steps that work on the whole drawing, echo
 * and drive, come after the layers they should affect and before finish. No state is kept between
 * calls, so the same name repeats the same layers and seeds.
 */
#include "platform/audio/Synthesiser.h"

#include <array>
#include <string>

#include "platform/audio/AudioError.h"
#include "platform/audio/SynthTools.h"

namespace platform::audio {
namespace {

using namespace synth;

// ---- weapons -----------------------------------------------------------------------------

struct Gun {
  // Seconds, and the size of the whole canvas. The table fills this struct by position, so
  // inserting or reordering a field silently shifts the values of each gun unless the table
  // changes with it.
  double length;
  // Gain relative to the muzzle blast, which is left at the default gain of 1; boom and tail are
  // measured against it in the same way.
  float crack;
  double crackHigh;
  // Filter cutoff in Hz, then decay in seconds. The decay also sets how long the blast is drawn,
  // at six times its value.
  double blastLow, blastDecay;
  float boom;
  // The pitch the thump lands on; it starts 2.5 times higher.
  double boomFreq, boomDecay;
  float tail;
  double tailLow, tailDecay;
  float drive;
  // Zero means no echo, so a gun that leaves the last two values out of its table row gets none.
  double echoDelay = 0;
  float echoGain = 0;
};

// Builds a shot from four layers that start almost together and differ in brightness and length.
// The three noise layers use seed, seed + 1 and seed + 2, so they are separate noise rather than
// one burst filtered three ways.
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
  // A pistol, with boomFreq 90 and boomDecay 0.05, sweeps from 225 Hz down to 90 Hz over 0.3 s.
  // Lengthening the decay therefore slows the pitch drop too.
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
  // The echo copies what is already on the canvas, so it has to follow the layers. It comes before
  // the drive so that the shot and its answer are saturated together.
  if (g.echoDelay > 0) c.echo(g.echoDelay, g.echoGain, 1200);
  // Saturation depends on the level going in, so here raising the layer gains makes the shot
  // rougher, not just differently balanced.
  c.drive(g.drive);
  // Normalising to 0.95 puts gunshots among the loudest clips; most of the small mechanical sounds
  // below stop between 0.5 and 0.75.
  return c.finish(std::move(name), 0.95f);
}

// A metal catch or latch snapping.
void click(Canvas& c, double at, double freq, float gain, std::uint64_t seed) {
  // The noise is the same bright tick for each latch; freq changes only the ring added after it.
  addNoise(c, {.start = at,
               .length = 0.01,
               .gain = gain,
               .attack = 0.0001,
               .decay = 0.0015,
               .highPass = 2000,
               .seed = seed});
  // The ratios are not whole multiples, which makes the ring metallic rather than musical. At freq
  // 3400 the partials lie at 3400, 7820 and 13260 Hz.
  addPing(c, at, freq, {1, 2.3, 3.9}, 0.012, gain * 0.6f);
}

// Something heavy seating: a short low knock.
void thunk(Canvas& c, double at, double freq, float gain) {
  // A pure tone with no noise in it, hence no seed parameter. The pitch drops by 30 percent as it
  // fades, for example from 180 to 126 Hz.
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
  // Attack and decay are fractions of the length, so a longer slide keeps the same swell: 0.18 s
  // gives 0.054 s of rise and a decay of 0.09 s. The band moves from one frequency to the other,
  // so from above to sounds like a falling scrape and from below to like a rising one.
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

// Two latches 12 ms apart, the second lower and softer, so the ear takes them as one mechanism.
// Each gets its own seed, or the same tick would be heard twice.
ClipRef dryClick(std::string name, std::uint64_t seed) {
  Canvas c(0.09);
  click(c, 0, 3400, 1, seed);
  click(c, 0.012, 2600, 0.6f, seed + 1);
  return c.finish(std::move(name), 0.55f);
}

// Times are absolute, so stretching one stage means moving the later ones by hand. Nothing sounds
// between the end of the first slide at 0.22 s and the magazine going in at 0.5 s, apart from what
// is left of the ringing.
ClipRef reload(std::string name, std::uint64_t seed) {
  Canvas c(1.1);
  click(c, 0, 2200, 0.8f, seed);                     // magazine catch
  slide(c, 0.04, 0.18, 1500, 900, 0.35f, seed + 1);  // magazine out
  thunk(c, 0.5, 180, 1);                             // magazine in
  // Placed at the same instant as the knock above: the thunk gives the weight and the click gives
  // the metal edge.
  click(c, 0.5, 1800, 1, seed + 2);
  slide(c, 0.8, 0.1, 1200, 2000, 0.4f, seed + 3);  // bolt back
  // Falls inside the slide that runs from 0.8 to 0.9 s, so the bolt is heard catching while it
  // still moves.
  click(c, 0.82, 2600, 0.9f, seed + 4);
  click(c, 0.93, 3100, 1, seed + 5);  // bolt home
  return c.finish(std::move(name), 0.7f);
}

// One quick motion: the click at 0.06 s and the knock at 0.07 s both land before the slide ends at
// 0.08 s.
ClipRef reloadShell(std::string name, std::uint64_t seed) {
  Canvas c(0.35);
  slide(c, 0, 0.08, 1200, 800, 0.4f, seed);
  click(c, 0.06, 2000, 0.8f, seed + 1);
  thunk(c, 0.07, 220, 0.8f);
  return c.finish(std::move(name), 0.65f);
}

ClipRef pump(std::string name, std::uint64_t seed) {
  Canvas c(0.5);
  slide(c, 0, 0.09, 900, 600, 0.6f, seed);
  click(c, 0.01, 1500, 1, seed + 1);
  slide(c, 0.14, 0.06, 700, 1000, 0.5f, seed + 2);
  click(c, 0.19, 1900, 1, seed + 3);
  thunk(c, 0.19, 150, 0.9f);
  return c.finish(std::move(name), 0.75f);
}

// A soft, dull rustle that rises over 60 ms, then two latches once it has ended at 0.15 s.
ClipRef ready(std::string name, std::uint64_t seed) {
  Canvas c(0.4);
  addNoise(
      c,
      {.length = 0.15, .gain = 0.4f, .attack = 0.06, .decay = 0.06, .lowPass = 2500, .seed = seed});
  click(c, 0.17, 2400, 0.9f, seed + 1);
  click(c, 0.2, 3000, 0.6f, seed + 2);
  return c.finish(std::move(name), 0.6f);
}

// Tension comes from a narrow band, q 6, climbing from 400 to 1400 Hz while the noise swells for
// 0.2 s. The high q makes the noise almost a pitch.
ClipRef pull(std::string name, std::uint64_t seed) {
  Canvas c(0.5);
  addNoise(c, {.length = 0.45,
               .attack = 0.2,
               .decay = 0.3,
               .bandPass = 400,
               .bandEnd = 1400,
               .q = 6,
               .seed = seed});
  // Starts 30 ms before the noise stops at 0.45 s, so the ring seems to come out of the pull.
  addPing(c, 0.42, 3500, {1, 2.7}, 0.05, 0.3f);
  return c.finish(std::move(name), 0.6f);
}

// Five bounces with shrinking gaps of 0.12, 0.09, 0.06 and 0.04 s and falling gains. The loop
// count has to match the length of both arrays.
ClipRef shell(std::string name, std::uint64_t seed) {
  Canvas c(0.5);
  Rng rng(seed);
  constexpr double kBounce[] = {0, 0.12, 0.21, 0.27, 0.31};
  constexpr float kGain[] = {1, 0.55f, 0.35f, 0.2f, 0.1f};
  for (int i = 0; i < 5; ++i) {
    // Each bounce is detuned by up to 3 percent, between about 4074 and 4326 Hz, so the repeats do
    // not sound like one sample played five times.
    addPing(c, kBounce[i], 4200 * (1 + 0.03 * rng.bipolar()), {1, 2.76, 5.40, 8.93}, 0.03,
            kGain[i]);
  }
  return c.finish(std::move(name), 0.5f);
}

// A whoosh made by timing alone: nearly half of the 0.3 s is attack, and the band rises from 350
// to 1600 Hz as the noise passes its loudest point.
ClipRef meleeSwing(std::string name, std::uint64_t seed) {
  Canvas c(0.35);
  addNoise(c, {.length = 0.3,
               .attack = 0.14,
               .decay = 0.06,
               .bandPass = 350,
               .bandEnd = 1600,
               .q = 2,
               .seed = seed});
  return c.finish(std::move(name), 0.7f);
}

// A low knock plus noise in a fixed band, with no ping, so the hit sounds dull rather than
// metallic.
ClipRef block(std::string name, std::uint64_t seed) {
  Canvas c(0.25);
  thunk(c, 0, 200, 1);
  addNoise(c, {.length = 0.1, .gain = 0.6f, .decay = 0.03, .bandPass = 700, .q = 1, .seed = seed});
  return c.finish(std::move(name), 0.7f);
}

// ---- hits --------------------------------------------------------------------------------

ClipRef headShot(std::string name, std::uint64_t seed) {
  // Layers from low to high: a tone sinking from 120 to 50 Hz, noise around 900 Hz, noise below
  // 600 Hz, and a 10 ms snap above 3000 Hz. The ring added last starts 10 ms in, after the snap,
  // so it stands apart from it.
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

// Built like the head shot but without its ring and high snap, and with darker noise, so the two
// can be told apart by ear.
ClipRef bulletHit(std::string name, std::uint64_t seed) {
  Canvas c(0.35);
  addNote(c, {.length = 0.3, .freq = 100, .freqEnd = 55, .attack = 0.0005, .decay = 0.06});
  addNoise(c, {.length = 0.2, .gain = 0.7f, .decay = 0.04, .lowPass = 900, .seed = seed});
  addNoise(
      c, {.length = 0.04, .gain = 0.3f, .decay = 0.01, .bandPass = 2500, .q = 1, .seed = seed + 1});
  return c.finish(std::move(name), 0.85f);
}

// Mostly noise, with no sinking tone, which makes it read as a hard surface instead of a body; the
// quiet click adds a metallic edge.
ClipRef impact(std::string name, std::uint64_t seed) {
  Canvas c(0.25);
  addNoise(c, {.length = 0.15, .decay = 0.025, .bandPass = 2200, .q = 0.8, .seed = seed});
  addNoise(c, {.length = 0.2, .gain = 0.6f, .decay = 0.05, .lowPass = 500, .seed = seed + 1});
  click(c, 0, 2800, 0.4f, seed + 2);
  return c.finish(std::move(name), 0.7f);
}

// A 20 ms snap under the start of a whine that glides from 3400 to 1300 Hz. The slight vibrato,
// 0.3 of a semitone, keeps the long tone from sounding like a plain test sweep.
ClipRef ricochet(std::string name, std::uint64_t seed) {
  Canvas c(0.6);
  addNoise(c, {.length = 0.02, .attack = 0.0001, .decay = 0.004, .highPass = 3000, .seed = seed});
  addNote(c, {.length = 0.5,
              .freq = 3400,
              .freqEnd = 1300,
              .gain = 0.6f,
              .attack = 0.005,
              .decay = 0.18,
              .vibrato = 0.3});
  return c.finish(std::move(name), 0.7f);
}

// A long low roar and a tone sinking from 70 to 28 Hz, with scattered bits on top. Echo and drive
// run in the same order as in a gunshot, so the debris is echoed and saturated as well.
ClipRef explosion(std::string name, std::uint64_t seed) {
  Canvas c(2.2);
  addNoise(c, {.length = 2.2, .attack = 0.002, .decay = 0.45, .lowPass = 700, .seed = seed});
  addNote(c,
          {.length = 1.5, .freq = 70, .freqEnd = 28, .gain = 1.2f, .attack = 0.002, .decay = 0.35});
  // This generator decides only when and how loud the bits are; the noise inside each bit comes
  // from its own seed, seed + 2 up to seed + 41.
  Rng rng(seed + 1);
  for (int i = 0; i < 40; ++i) {  // debris
    // Multiplying two random values crowds the bits towards the start: the average product is
    // 0.25, or 0.3 s, although a bit can land as late as nearly 1.2 s.
    addNoise(c, {.start = 1.2 * rng.uniform() * rng.uniform(),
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

// A bright burst and a duller one for the break itself, then 28 random glass pings for the falling
// pieces.
ClipRef bottleCrunch(std::string name, std::uint64_t seed) {
  Canvas c(0.9);
  addNoise(c, {.length = 0.3, .decay = 0.05, .bandPass = 3000, .q = 0.7, .seed = seed});
  addNoise(c, {.length = 0.15, .gain = 0.5f, .decay = 0.03, .lowPass = 1200, .seed = seed + 1});
  Rng rng(seed + 2);
  for (int i = 0; i < 28; ++i) {  // shards, thickest at the start
    // Kept in a variable because it is squared below; two separate draws would give a different
    // spread.
    const double u = rng.uniform();
    // Squaring packs the shards early: u = 0.5 gives 0.125 s, so about half of them fall in the
    // first quarter of the half second.
    const double at = 0.5 * u * u;
    // Later shards are quieter as well as rarer: the last factor goes from 1 at the start down to
    // 0.4 at 0.5 s.
    addPing(c, at, rng.range(2500, 7500), {1, 1.48, 2.21, 2.93}, rng.range(0.02f, 0.07f),
            rng.range(0.6f, 1.0f) * float(1 - at * 1.2));
  }
  return c.finish(std::move(name), 0.8f);
}

// ---- voices ------------------------------------------------------------------------------

constexpr Formants kA{800, 1200, 2600}, kE{500, 1800, 2500}, kI{300, 2250, 2950},
    kO{480, 820, 2600}, kU{330, 750, 2400}, kN{250, 1700, 2600};

// The opening breath lasts until 0.06 s and the voice enters at 0.04 s, so they overlap and join
// into one word. The vowel then glides from kE to kI, which lowers the first formant from 500 to
// 300 Hz and raises the second from 1800 to 2250 Hz.
ClipRef shoutHey(std::string name, std::uint64_t seed) {
  Canvas c(0.55);
  addNoise(c, {.length = 0.06,
               .gain = 0.3f,
               .attack = 0.01,
               .decay = 0.04,
               .bandPass = 1600,
               .q = 0.8,
               .seed = seed});
  addVocal(c, {.start = 0.04,
               .length = 0.38,
               .pitch = 185,
               .pitchEnd = 150,
               .from = kE,
               .to = kI,
               .release = 0.1,
               .breath = 0.15f,
               .growl = 0.1f,
               .seed = seed + 1});
  return c.finish(std::move(name), 0.8f);
}

// The same word twice, 0.36 s apart, with i bending the second: it lasts 0.25 s instead of 0.2 s
// and falls from 175 to 140 Hz instead of 170 to 150 Hz, so it sounds more insistent.
ClipRef shoutGo(std::string name, std::uint64_t seed) {
  Canvas c(0.75);
  for (int i = 0; i < 2; ++i) {
    const double at = 0.36 * i;
    // A short dull puff 10 ms ahead of the voice stands in for the consonant.
    addNoise(c, {.start = at,
                 .length = 0.015,
                 .gain = 0.4f,
                 .decay = 0.005,
                 .lowPass = 400,
                 .seed = seed + std::uint64_t(i)});
    // The offset of 10 keeps the voice seeds clear of those used by the puffs.
    addVocal(c, {.start = at + 0.01,
                 .length = 0.2 + 0.05 * i,
                 .pitch = 170.0 + 5 * i,
                 .pitchEnd = 150.0 - 10 * i,
                 .from = kO,
                 .to = kU,
                 .release = 0.06,
                 .growl = 0.1f,
                 .seed = seed + 10 + std::uint64_t(i)});
  }
  return c.finish(std::move(name), 0.8f);
}

// Consonants are noise and the vowel is a voice, laid end to end: hiss until 0.13 s, a sharp tick,
// the voice from 0.15 to 0.45 s, then a soft closing puff at 0.47 s. The short gaps around the
// voice are what make the stops audible, so changing one length means moving what follows.
ClipRef shoutStop(std::string name, std::uint64_t seed) {
  Canvas c(0.6);
  addNoise(c, {.length = 0.13,
               .gain = 0.35f,
               .attack = 0.03,
               .decay = 0.08,
               .highPass = 4000,
               .seed = seed});
  addNoise(c, {.start = 0.13,
               .length = 0.01,
               .gain = 0.4f,
               .decay = 0.003,
               .highPass = 2000,
               .seed = seed + 1});
  addVocal(c, {.start = 0.15,
               .length = 0.3,
               .pitch = 200,
               .pitchEnd = 165,
               .from = kA,
               .to = kO,
               .growl = 0.1f,
               .seed = seed + 2});
  addNoise(c, {.start = 0.47,
               .length = 0.02,
               .gain = 0.2f,
               .decay = 0.006,
               .lowPass = 800,
               .seed = seed + 3});
  return c.finish(std::move(name), 0.8f);
}

// One long voice whose pitch falls from 260 to 95 Hz. Its growl of 0.6 is the strongest in the
// table, and the slow release lets it die away instead of stopping.
ClipRef deathAargh(std::string name, std::uint64_t seed) {
  Canvas c(1.2);
  addVocal(c, {.length = 1.1,
               .pitch = 260,
               .pitchEnd = 95,
               .from = kA,
               .to = kO,
               .attack = 0.03,
               .release = 0.3,
               .breath = 0.25f,
               .growl = 0.6f,
               .seed = seed});
  return c.finish(std::move(name), 0.8f);
}

// Short and low, with the vowel opening from kU to kA, the reverse of the closing glides in the
// shouts.
ClipRef deathUgh(std::string name, std::uint64_t seed) {
  Canvas c(0.5);
  addVocal(c, {.length = 0.38,
               .pitch = 150,
               .pitchEnd = 105,
               .from = kU,
               .to = kA,
               .attack = 0.01,
               .release = 0.15,
               .breath = 0.3f,
               .growl = 0.4f,
               .seed = seed});
  // Begins at 0.3 s, before the voice ends at 0.38 s, so the last air seems to leave with the
  // voice.
  addNoise(c, {.start = 0.3,
               .length = 0.15,
               .gain = 0.15f,
               .attack = 0.02,
               .decay = 0.08,
               .lowPass = 1500,
               .seed = seed + 1});
  return c.finish(std::move(name), 0.8f);
}

// Two voices joined into one word. The first holds one mouth shape, since from and to are both kN,
// and rises to 210 Hz; the second starts at that same 210 Hz, 40 ms before the first ends, which
// hides the join.
ClipRef deathNo(std::string name, std::uint64_t seed) {
  Canvas c(1.1);
  addVocal(c, {.length = 0.14,
               .pitch = 200,
               .pitchEnd = 210,
               .from = kN,
               .to = kN,
               .release = 0.04,
               .breath = 0.05f,
               .seed = seed});
  addVocal(c, {.start = 0.1,
               .length = 0.9,
               .pitch = 210,
               .pitchEnd = 120,
               .from = kO,
               .to = kU,
               .release = 0.25,
               .breath = 0.2f,
               .growl = 0.25f,
               .vibrato = 0.4,
               .seed = seed + 1});
  return c.finish(std::move(name), 0.8f);
}

// ---- menus and rewards -------------------------------------------------------------------

ClipRef buttonClick(std::string name, std::uint64_t seed) {
  Canvas c(0.06);
  addNote(c, {.length = 0.03, .freq = 1900, .freqEnd = 1400, .attack = 0.0002, .decay = 0.006});
  addNoise(c, {.length = 0.004,
               .gain = 0.5f,
               .attack = 0.0001,
               .decay = 0.001,
               .highPass = 3000,
               .seed = seed});
  return c.finish(std::move(name), 0.6f);
}

// The seed is unnamed because nothing here uses noise, but the parameter must stay so that the
// function fits the Recipe type. The same holds for the other recipes below that leave it unnamed.
ClipRef playClick(std::string name, std::uint64_t) {
  Canvas c(0.14);
  // Sweeps up one octave, 520 to 1040 Hz, and the next note picks up the top pitch 5 ms after this
  // one ends.
  addNote(c, {.length = 0.05,
              .freq = 520,
              .freqEnd = 1040,
              .wave = Wave::Square,
              .attack = 0.001,
              .decay = 0.03,
              .lowPass = 3000});
  addNote(
      c,
      {.start = 0.055, .length = 0.06, .freq = 1040, .gain = 0.7f, .attack = 0.001, .decay = 0.03});
  return c.finish(std::move(name), 0.6f);
}

// Takes a MIDI note number rather than Hz. The partial at twice the pitch keeps the note clear,
// while 2.76 and 4.07 add the clang of a bell.
void bell(Canvas& c, double at, double midi, double decay, float gain) {
  addPing(c, at, midiToHz(midi), {1, 2.0, 2.76, 4.07}, decay, gain);
}

// A rising C major arpeggio, one note every 70 ms. Each bell has a decay of 0.3 s, so the five
// ring together as a chord once the last has struck at 0.28 s.
ClipRef reward(std::string name, std::uint64_t seed) {
  Canvas c(1.1);
  constexpr double kNotes[] = {84, 88, 91, 96, 100};
  for (int i = 0; i < 5; ++i) bell(c, 0.07 * i, kNotes[i], 0.3, 1);
  addNoise(
      c,
      {.length = 0.8, .gain = 0.1f, .attack = 0.2, .decay = 0.3, .highPass = 6000, .seed = seed});
  return c.finish(std::move(name), 0.7f);
}

// Two bells, the second five semitones higher, which sounds like a small step forward.
ClipRef checkpoint(std::string name, std::uint64_t) {
  Canvas c(1.0);
  bell(c, 0, 83, 0.4, 1);
  bell(c, 0.16, 88, 0.4, 1);
  return c.finish(std::move(name), 0.7f);
}

// Fifteen coins alternate between 3900 and 3300 Hz, the last at 0.91 s. The count is odd, so the
// run begins and ends on the higher one, and a short pause sets off the final ring at 1.02 s.
ClipRef cashCount(std::string name, std::uint64_t seed) {
  Canvas c(1.6);
  for (int i = 0; i < 15; ++i) {  // coins, two by two
    addPing(c, 0.065 * i, i % 2 ? 3300 : 3900, {1, 1.9, 2.8}, 0.025, 0.6f);
  }
  addNoise(
      c,
      {.start = 1.02, .length = 0.08, .gain = 0.8f, .decay = 0.02, .highPass = 2500, .seed = seed});
  // Three unrelated pitches struck together, with a much longer decay than the coins, make the
  // closing bell of the till.
  for (const double f : {2100.0, 2650.0, 3150.0}) addPing(c, 1.02, f, {1, 2.4}, 0.35, 1);
  return c.finish(std::move(name), 0.7f);
}

// Two square notes, the second seven semitones up. The first holds its level because its decay is
// left at 0; the second fades.
ClipRef pickup(std::string name, std::uint64_t) {
  Canvas c(0.3);
  addNote(c, {.length = 0.07, .freq = midiToHz(81), .wave = Wave::Square, .lowPass = 3500});
  addNote(c, {.start = 0.07,
              .length = 0.14,
              .freq = midiToHz(88),
              .wave = Wave::Square,
              .decay = 0.08,
              .lowPass = 3500});
  return c.finish(std::move(name), 0.6f);
}

// The refusal that answers the rising pickup: two low buzzes that start on the same note and sag,
// the first by one semitone and the second by two.
ClipRef pickupFull(std::string name, std::uint64_t) {
  Canvas c(0.35);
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

// A bright, slightly brassy voice for fanfares.
void brass(Canvas& c, double at, double length, double midi, float gain) {
  // Decay is left at 0, so the note holds its level until the release, as a blown instrument does.
  addNote(c, {.start = at,
              .length = length,
              .freq = midiToHz(midi),
              .wave = Wave::Square,
              .gain = gain,
              .attack = 0.02,
              .release = 0.05,
              .lowPass = 2500});
  // The same note an octave up at 0.3 of the gain, sharing the envelope above so the pair is heard
  // as one instrument. Change both together.
  addNote(c, {.start = at,
              .length = length,
              .freq = midiToHz(midi + 12),
              .wave = Wave::Triangle,
              .gain = gain * 0.3f,
              .attack = 0.02,
              .release = 0.05});
}

// Four rising notes, a short step back, then the long top note. From 0.84 s the melody, the chord
// and the second drum all start together, so that time has to be moved in each of the three
// places.
ClipRef levelComplete(std::string name, std::uint64_t) {
  Canvas c(2.1);
  brass(c, 0.0, 0.12, 67, 1);
  brass(c, 0.13, 0.12, 72, 1);
  brass(c, 0.26, 0.12, 76, 1);
  brass(c, 0.39, 0.28, 79, 1);
  brass(c, 0.7, 0.12, 76, 1);
  brass(c, 0.84, 1.0, 79, 1);
  // A C major chord an octave or so below the tune, whose notes 67, 72, 76 and 79 belong to the
  // same chord.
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

// The tune creeps down by semitones, 67, 66, 65, and settles on 64. Three steps of 0.42 s make
// 1.26 s, so the long last note falls exactly on the next step.
ClipRef gameOver(std::string name, std::uint64_t) {
  Canvas c(2.6);
  constexpr double kMelody[] = {67, 66, 65};
  for (int i = 0; i < 3; ++i) {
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
  // A quiet low chord under the final note, with its filter at 800 Hz against 1400 Hz for the tune
  // so that it stays behind it.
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
  // Noise and both tones fall together, and the sinking is what suggests slowing.
  Canvas c(1.3);
  addNoise(c, {.length = 1.1,
               .gain = 0.6f,
               .attack = 0.05,
               .decay = 0.45,
               .bandPass = 2600,
               .bandEnd = 180,
               .q = 1.4,
               .seed = seed});
  addNote(c, {.length = 1.25, .freq = 520, .freqEnd = 55, .gain = 0.7f, .attack = 0.02, .release = 0.4});
  // Starts an octave below the first tone and 50 ms later, which thickens the fall without
  // doubling it exactly.
  addNote(c, {.start = 0.05, .length = 1.2, .freq = 260, .freqEnd = 40, .wave = Wave::Triangle, .gain = 0.4f,
              .attack = 0.05, .release = 0.5, .lowPass = 900});
  // Applied last so that the rush and both tones are repeated, darker, 0.18 s later.
  c.echo(0.18, 0.35f, 700);
  return c.finish(std::move(name), 0.8f);
}

// Time catching up again: the same tone climbing back and a short rush forward.
ClipRef bulletTimeOut(std::string name, std::uint64_t seed) {
  Canvas c(0.8);
  // Climbs three octaves, from 60 to 480 Hz, close to the reverse of the sweep used on the way in.
  addNote(c, {.length = 0.7, .freq = 60, .freqEnd = 480, .gain = 0.6f, .attack = 0.03, .release = 0.15});
  // The long attack puts the loudest point near 0.45 s, so the rush arrives late, as the tone
  // nears its top.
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

// ---- music -------------------------------------------------------------------------------

// Eight seconds at 120 beats a minute: a calm Am-F-C-G with pad, bass and arpeggio.
ClipRef musicMenu(std::string name, std::uint64_t seed) {
  // Stereo and wrapping. The length must stay equal to four bars of 2 s, or the loop would join
  // off the beat.
  Canvas c(8.0, 2, true);
  // One row per bar. The third chord is written with its G at the bottom, which keeps the three
  // voices close to those of the bars around it.
  constexpr double kChords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
  constexpr double kRoots[4] = {45, 41, 48, 43};
  constexpr int kArp[8] = {0, 1, 2, 1, 0, 1, 2, 1};
  for (int bar = 0; bar < 4; ++bar) {
    const double t0 = 2.0 * bar;
    for (int n = 0; n < 3; ++n) {
      for (const float side : {-0.5f, 0.5f}) {
        // Each chord note is drawn twice, slightly out of tune and on opposite sides, for width:
        // the factor is 0.999 on the left and 1.001 on the right. The length runs 0.2 s past the
        // bar to blend into the next chord, and in the last bar that overrun, from 8.0 to 8.2 s,
        // folds onto the start.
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
    // These values are added as seconds, so the bass plays at the start and the middle of the bar,
    // two beats apart.
    for (const double beat : {0.0, 1.0}) {
      addNote(c, {.start = t0 + beat,
                  .length = 0.9,
                  .freq = midiToHz(kRoots[bar]),
                  .wave = Wave::Triangle,
                  .gain = 0.45f,
                  .attack = 0.005,
                  .decay = 0.6});
    }
    // A quiet octave jump that fills the last eighth note and leads into the next root.
    addNote(c, {.start = t0 + 1.75,
                .length = 0.25,
                .freq = midiToHz(kRoots[bar] + 12),
                .wave = Wave::Triangle,
                .gain = 0.25f,
                .attack = 0.005,
                .decay = 0.2});
    // Eight eighth notes of 0.25 s. kArp picks chord notes in the pattern up and back, played an
    // octave above the pad and alternating left and right.
    for (int i = 0; i < 8; ++i) {
      addNote(c, {.start = t0 + 0.25 * i,
                  .length = 0.22,
                  .freq = midiToHz(kChords[bar][kArp[i]] + 12),
                  .wave = Wave::Triangle,
                  .gain = 0.14f,
                  .attack = 0.003,
                  .decay = 0.15,
                  .pan = i % 2 ? 0.35f : -0.35f});
      // A faint tick halfway between two arpeggio notes. The seed offset bar * 8 + i runs from 0
      // to 31 without repeats, so no two ticks share their noise.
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
  // Four bars of 16 steps at 0.1 s each give the 6.4 s; changing the step or the bar count means
  // changing this too.
  Canvas c(6.4, 2, true);
  constexpr double kStep = 0.1;  // a sixteenth
  constexpr double kRiff[2][8] = {{40, 40, 52, 40, 43, 40, 47, 45},
                                  {40, 40, 52, 40, 43, 45, 47, 50}};
  // Counts up before each noise hit, so drum hits differ from one another. Inserting a hit shifts
  // the seed of those after it, which slightly alters their noise but not their timing.
  std::uint64_t noiseSeed = seed;
  for (const float side : {-0.3f, 0.3f}) {  // drone
    // Two held notes seven semitones apart, low on the left and high on the right. At 6.6 s they
    // outlast the loop by 0.2 s, so their fading end overlaps their own slow start.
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
      // The comparison serves as an index: bars 0 to 2 use the first riff and bar 3 the second,
      // which changes the sixth and eighth notes to climb back towards the start of the loop.
      // Notes come every second step, 0.2 s apart.
      addNote(c, {.start = t0 + 2 * kStep * i,
                  .length = 0.18,
                  .freq = midiToHz(kRiff[bar == 3][i]),
                  .wave = Wave::Saw,
                  .gain = 0.5f,
                  .attack = 0.003,
                  .decay = 0.12,
                  .lowPass = 600});
    }
    // Kick drum: a tone dropping quickly from 140 to 45 Hz. Steps 0 and 8 are on the beat, 6 and
    // 11 push against it.
    for (const int step : {0, 6, 8, 11}) {
      addNote(c, {.start = t0 + kStep * step,
                  .length = 0.25,
                  .freq = 140,
                  .freqEnd = 45,
                  .attack = 0.001,
                  .decay = 0.08});
    }
    // Snare on the second and fourth beats, made from a noise burst and a short tone struck at the
    // same moment.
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
    // In the last bar these three follow the snare on step 12, giving four hits in a row that lead
    // back to the start.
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
    // Hi-hat on every other step. Step 14 gets a longer decay, 0.06 instead of 0.01, like a hat
    // left open before the bar turns over.
    for (int step = 0; step < 16; step += 2) {
      addNoise(c, {.start = t0 + kStep * step,
                   .length = 0.1,
                   .gain = 0.12f,
                   .decay = step == 14 ? 0.06 : 0.01,
                   .highPass = 8000,
                   .pan = 0.3f,
                   .seed = ++noiseSeed});
    }
    // E minor stabs off the beat, the first on the left and the second on the right. The gain is
    // low because three square waves add up.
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
  // A peak of 0.5 keeps the music below nearly all of the effects played over it.
  return c.finish(std::move(name), 0.5f);
}

// ---- the table ---------------------------------------------------------------------------

using Recipe = ClipRef (*)(std::string, std::uint64_t);

// The name views string literals, so it stays valid for the whole run. The maker is a plain
// function pointer, which is why the lambdas in the table capture nothing.
struct Entry {
  std::string_view name;
  Recipe make;
};

// Its order is also the order of the published name list. Names must be unique, as the search
// stops at the first match and a later duplicate could not be reached.
constexpr Entry kRecipes[] = {
    {"gunshot_pistol",
     [](std::string n, std::uint64_t s) {
       // Values follow the field order of Gun: here 0.45 s long, crack 0.6 above 3000 Hz, blast
       // below 3500 Hz with decay 0.025, boom 0.7 at 90 Hz with decay 0.05, tail 0.25 below 1800
       // Hz with decay 0.09, drive 1.5.
       return gunshot(std::move(n), s,
                      {0.45, 0.6f, 3000, 3500, 0.025, 0.7f, 90, 0.05, 0.25f, 1800, 0.09, 1.5f});
     }},
    {"gunshot_rifle",
     [](std::string n, std::uint64_t s) {
       // Sharper than the pistol, with more crack and a brighter blast, over a lower boom and a
       // longer tail.
       return gunshot(std::move(n), s,
                      {0.6, 0.9f, 2500, 4500, 0.035, 0.8f, 70, 0.07, 0.35f, 1500, 0.14, 2.0f});
     }},
    {"gunshot_shotgun",
     [](std::string n, std::uint64_t s) {
       // The weight comes from the darkest blast, the lowest boom and the strongest drive of the
       // guns.
       return gunshot(std::move(n), s,
                      {0.9, 0.5f, 2000, 2000, 0.06, 1.0f, 55, 0.12, 0.45f, 1000, 0.22, 2.5f});
     }},
    {"gunshot_sniper",
     [](std::string n, std::uint64_t s) {
       // The one gun that fills the two echo fields: a copy at 0.35 gain returns after 0.32 s, and
       // the 1.6 s length leaves room for it.
       return gunshot(
           std::move(n), s,
           {1.6, 1.2f, 2200, 5000, 0.04, 0.9f, 60, 0.1, 0.4f, 1200, 0.3, 2.2f, 0.32, 0.35f});
     }},
    // A soldier's rifle: duller than the player's, as heard from across a yard.
    {"gunshot_enemy",
     [](std::string n, std::uint64_t s) {
       return gunshot(std::move(n), s,
                      {0.55, 0.4f, 2500, 2500, 0.03, 0.6f, 80, 0.06, 0.35f, 1200, 0.12, 1.6f});
     }},
    {"dry_click", dryClick},
    {"reload", reload},
    {"reload_shell", reloadShell},
    {"pump", pump},
    {"ready", ready},
    {"pull", pull},
    {"shell", shell},
    {"melee_swing", meleeSwing},
    {"block", block},
    {"head_shot", headShot},
    {"bullet_hit", bulletHit},
    {"impact", impact},
    {"ricochet", ricochet},
    {"explosion", explosion},
    {"bottle_crunch", bottleCrunch},
    {"shout_hey", shoutHey},
    {"shout_go", shoutGo},
    {"shout_stop", shoutStop},
    {"death_aargh", deathAargh},
    {"death_ugh", deathUgh},
    {"death_no", deathNo},
    {"button_click", buttonClick},
    {"play_click", playClick},
    {"reward", reward},
    {"checkpoint", checkpoint},
    {"cash_count", cashCount},
    {"pickup", pickup},
    {"pickup_full", pickupFull},
    {"level_complete", levelComplete},
    {"bullet_time_in", bulletTimeIn},
    {"bullet_time_out", bulletTimeOut},
    {"game_over", gameOver},
    {"music_menu", musicMenu},
    {"music_game", musicGame},
};

// Copied from the table at compile time, so a new recipe appears in the list without a second
// edit. It has static storage, which lets a span onto it be returned.
constexpr auto kNames = [] {
  std::array<std::string_view, std::size(kRecipes)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kRecipes[i].name;
  return names;
}();

// Each clip's noise is seeded from its own name, so adding a sound never changes another.
std::uint64_t seedOf(std::string_view name) {
  // The hash mixes in one byte at a time, so the order of letters matters, and unsigned overflow
  // simply wraps. Renaming a clip changes its seed and therefore its noise.
  std::uint64_t h = 0xCBF29CE484222325ull;
  // The cast gives the same result whether plain char is signed or not; without it, a byte above
  // 127 could be sign-extended and change the seed between platforms.
  for (const char ch : name) h = (h ^ std::uint8_t(ch)) * 0x100000001B3ull;
  return h;
}

}  // namespace

// The view points at static data, so callers may keep it.
std::span<const std::string_view> synthesisedClipNames() { return kNames; }

// Draws the clip anew on each call and keeps no copy, so a caller that plays a sound often should
// hold on to the result. The search is linear and needs an exact, case-sensitive match.
ClipRef synthesiseClip(std::string_view name) {
  for (const Entry& e : kRecipes) {
    if (e.name == name) return e.make(std::string(name), seedOf(name));
  }
  // An unknown or empty name ends here as an exception, not as a null or silent clip.
  throw AudioError("no synthesised sound named \"" + std::string(name) + "\"");
}

}  // namespace platform::audio
