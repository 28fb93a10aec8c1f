// Sound recipes: the soldiers' shouts and death cries, sung through vowel formants.
#include "platform/audio/SynthRecipes.h"
#include "platform/audio/SynthTools.h"

namespace platform::audio::recipes {

using namespace synth;

// ---- voices ------------------------------------------------------------------------------

constexpr Formants kA{800, 1200, 2600}, kE{500, 1800, 2500}, kI{300, 2250, 2950},
    kO{480, 820, 2600}, kU{330, 750, 2400}, kN{250, 1700, 2600};

ClipRef shoutHey(std::string name, std::uint64_t seed) {
  Canvas c(0.55);
  addNoise(c, {.length = 0.06,
               .gain = 0.3f,
               .attack = 0.01,
               .decay = 0.04,
               .bandPass = 1600,
               .q = 0.8,
               .seed = seed});
  // The voice starts at 0.04, while the noise above still has 0.02 to run, so the breath joins the
  // vowel with no gap. It ends at 0.42, inside the 0.55 canvas. It takes seed + 1 so that the two
  // layers do not share a seed.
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

ClipRef shoutGo(std::string name, std::uint64_t seed) {
  Canvas c(0.75);
  // The second syllable is longer and falls further. With i = 0 the voice runs from 0.01 to 0.21
  // and drops from 170 to 150; with i = 1 it runs from 0.37 to 0.62 and drops from 175 to 140. A
  // third pass would not fit the 0.75 canvas.
  for (int i = 0; i < 2; ++i) {
    const double at = 0.36 * i;
    addNoise(c, {.start = at,
                 .length = 0.015,
                 .gain = 0.4f,
                 .decay = 0.005,
                 .lowPass = 400,
                 .seed = seed + std::uint64_t(i)});
    // The voices take seeds from seed + 10 up and the bursts from seed up, so the four layers have
    // four different seeds.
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

// Lays the consonants and the vowel one after another: hiss from 0 to 0.13, burst to 0.14, vowel
// from 0.15 to 0.45, closing burst from 0.47 to 0.49. The starts are absolute, so lengthening one
// part means moving those after it.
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
  // Low-passed, unlike the two bright bursts at the front, and set 0.02 after the vowel ends so
  // that a short silence closes the word.
  addNoise(c, {.start = 0.47,
               .length = 0.02,
               .gain = 0.2f,
               .decay = 0.006,
               .lowPass = 800,
               .seed = seed + 3});
  return c.finish(std::move(name), 0.8f);
}

// One long voice carries the whole cry. Its pitch falls from 260 to 95, well over an octave, and
// its growl of 0.6 is the strongest among these voices.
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
  // Starts at 0.3, before the voice ends at 0.38, and runs on to 0.45, so the cry dies away in
  // breath.
  addNoise(c, {.start = 0.3,
               .length = 0.15,
               .gain = 0.15f,
               .attack = 0.02,
               .decay = 0.08,
               .lowPass = 1500,
               .seed = seed + 1});
  return c.finish(std::move(name), 0.8f);
}

// Joins two voices: a short one held on kN, then a long one gliding from kO to kU.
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
  // Starts at 0.1 while the first voice lasts until 0.14, an overlap as long as that voice's
  // release of 0.04. The first ends at pitch 210 and this one begins there, so change both figures
  // together or the join will jump.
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

}  // namespace platform::audio::recipes
