/*
 * Turns descriptions of notes, noise bursts, pings and voices into samples summed on a canvas, and
 * the canvas into a finished clip. The drawing functions work frame by frame: an oscillator or
 * seeded noise is shaped by filters and an envelope, then added at its place; pings are built from
 * notes. Layers simply add up, so their order hardly matters, but echo and drive change only what
 * is already drawn. Levels may exceed 1 until finish rescales everything, which makes it the last
 * call on a canvas.
 */
#include "platform/audio/SynthTools.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::audio::synth {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kSecondsPerFrame = 1.0 / kSampleRate;

// Smooths the jumps of a naive saw or square so high notes don't alias into whistles.
double polyBlep(double t, double dt) {
  // Here t is the phase and dt the phase step per frame, so only samples within one frame of the
  // wrap are changed. At t = 0 the result is -1, which moves a saw from -1 to 0, the middle of its
  // jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// sin(2π·phase) for a phase in [0, 1), by a short series on the folded quarter turn:
// several times cheaper than std::sin and within 4e-6 of it.
double sine(double phase) {
  // Folding uses the symmetry of the sine to keep x within a quarter turn of zero, where the
  // series is accurate. A phase of 0.6 becomes -0.4 and then -0.1, which has the same sine.
  double x = phase >= 0.5 ? phase - 1 : phase;
  if (x > 0.25) {
    x = 0.5 - x;
  } else if (x < -0.25) {
    x = -0.5 - x;
  }
  const double t = x * kTwoPi, t2 = t * t;
  return t * (1 + t2 * (-1.0 / 6 + t2 * (1.0 / 120 + t2 * (-1.0 / 5040 + t2 * (1.0 / 362880)))));
}

double oscillator(Wave wave, double phase, double dt) {
  switch (wave) {
    case Wave::Sine:
      return sine(phase);
    case Wave::Triangle:
      // Has corners but no jumps, so it needs no polyBlep.
      return 1 - 4 * std::abs(phase - 0.5);
    case Wave::Square:
      // A square jumps up at phase 0 and down at 0.5, so the second correction is subtracted and
      // looks at the phase half a turn on.
      return (phase < 0.5 ? 1 : -1) + polyBlep(phase, dt) -
             polyBlep(phase < 0.5 ? phase + 0.5 : phase - 0.5, dt);
    case Wave::Saw:
      return 2 * phase - 1 - polyBlep(phase, dt);
  }
  return 0;
}

// Attack ramp, exponential decay and release ramp, stepped once per frame.
class Envelope {
 public:
  // Decay is a time constant: the level falls to about 37% after that many seconds, and 0 keeps it
  // constant. Ramps last at least one frame, which also keeps the scales below from dividing by
  // zero.
  Envelope(std::int64_t frames, double attack, double decay, double release)
      : frames_(frames),
        attack_(std::max<std::int64_t>(1, std::llround(attack * kSampleRate))),
        release_(std::max<std::int64_t>(1, std::llround(release * kSampleRate))),
        fall_(decay > 0 ? std::exp(-1.0 / (decay * kSampleRate)) : 1.0),
        attackScale_(1.0 / double(attack_)),
        releaseScale_(1.0 / double(release_)) {}
  float next() {
    double v = level_;
    // Both ramps multiply the decaying level, so they may overlap in a short note. The first frame
    // is always 0, and the release is counted back from the end, not from the current level.
    if (frame_ < attack_) v *= double(frame_) * attackScale_;
    if (frames_ - frame_ < release_) v *= double(frames_ - frame_) * releaseScale_;
    level_ *= fall_;
    ++frame_;
    return float(v);
  }

 private:
  std::int64_t frames_, attack_, release_, frame_ = 0;
  double fall_, attackScale_, releaseScale_, level_ = 1;
};

std::int64_t lengthFrames(double seconds) {
  // At least one frame, so a canvas is never empty and the sweeps can divide by the count.
  return std::max<std::int64_t>(1, std::llround(seconds * kSampleRate));
}

}  // namespace

void Biquad::tune(double freq, double q) {
  // Keeps the centre below half the sample rate, where the formulas stop working, and above zero.
  // The caller must pass a q above zero, as it is a divisor.
  freq = std::clamp(freq, 10.0, 0.45 * kSampleRate);
  const double w = kTwoPi * freq / kSampleRate;
  const double cosw = std::cos(w), alpha = std::sin(w) / (2 * q);
  double b0, b1, b2;
  switch (kind_) {
    case Kind::LowPass:
      b0 = b2 = (1 - cosw) / 2, b1 = 1 - cosw;
      break;
    case Kind::HighPass:
      b0 = b2 = (1 + cosw) / 2, b1 = -(1 + cosw);
      break;
    default:
      b0 = alpha, b1 = 0, b2 = -alpha;
      break;
  }
  const double a0 = 1 + alpha;
  b0_ = float(b0 / a0);
  b1_ = float(b1 / a0);
  b2_ = float(b2 / a0);
  a1_ = float(-2 * cosw / a0);
  a2_ = float((1 - alpha) / a0);
}

// Note 69 is 440 Hz and twelve steps double it, so 81 gives 880.
double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }

// samples_ is sized from frames_ and channels_, so those must stay declared before it in the
// class.
Canvas::Canvas(double seconds, int channels, bool wraps)
    : channels_(channels),
      wraps_(wraps),
      frames_(lengthFrames(seconds)),
      samples_(std::size_t(frames_ * channels), 0.0f) {}

std::int64_t Canvas::frameAt(double seconds) const { return std::llround(seconds * kSampleRate); }

void Canvas::add(std::int64_t frame, float value, float pan) {
  // The remainder folds overruns of any length. It keeps the sign of a negative frame, so frames
  // before the start are dropped on both kinds of canvas.
  if (wraps_) {
    frame %= frames_;
  } else if (frame >= frames_) {
    return;
  }
  if (frame < 0) return;
  if (channels_ == 1) {
    samples_[std::size_t(frame)] += value;
  } else {
    // Panning only lowers the far side: 0.5 gives 0.5 on the left and a full 1 on the right. Keep
    // pan within -1 to 1, or the far side turns negative. Mono ignores it.
    samples_[std::size_t(2 * frame)] += value * std::min(1.0f, 1 - pan);
    samples_[std::size_t(2 * frame + 1)] += value * std::min(1.0f, 1 + pan);
  }
}

void Canvas::echo(double delay, float gain, double lowPass) {
  // Counted in samples, so multiplying by the channel count keeps left reading left. Each channel
  // has its own filter because a filter remembers its past input.
  const std::int64_t shift = frameAt(delay) * channels_;
  std::vector<Biquad> filters(std::size_t(channels_), Biquad(Biquad::Kind::LowPass, lowPass));
  // Read from a dry copy so the echo does not answer itself.
  std::vector<float> dry = samples_;
  for (std::int64_t i = shift; i < std::int64_t(samples_.size()); ++i) {
    samples_[std::size_t(i)] +=
        gain * filters[std::size_t(i % channels_)].process(dry[std::size_t(i - shift)]);
  }
}

void Canvas::drive(float amount) {
  // Dividing by tanh(amount) keeps a sample of 1 at 1 while lifting quieter ones: with amount 2,
  // 0.5 becomes about 0.79. The amount must not be 0, which would make the divisor 0.
  const float norm = 1.0f / std::tanh(amount);
  for (float& s : samples_) s = std::tanh(s * amount) * norm;
}

ClipRef Canvas::finish(std::string name, float peak) {
  float highest = 0;
  for (const float s : samples_) highest = std::max(highest, std::abs(s));
  // A silent canvas keeps its zeros instead of dividing by zero.
  const float scale = highest > 0 ? peak / highest : 0.0f;
  for (float& s : samples_) s *= scale;
  if (!wraps_) {
    // k counts back from the last frame, which gets a gain of 0. A clip shorter than 5 ms fades
    // over its whole length.
    const std::int64_t fade = std::min<std::int64_t>(frames_, frameAt(0.005));
    for (std::int64_t k = 0; k < fade; ++k) {
      const float g = float(k) / float(fade);
      for (int c = 0; c < channels_; ++c) {
        samples_[std::size_t((frames_ - 1 - k) * channels_ + c)] *= g;
      }
    }
  }
  // Kept as 16-bit samples, as the cache and the sound card take them.
  return std::make_shared<const AudioClip>(std::move(name), channels_, toPcm16(samples_));
}

void addNote(Canvas& canvas, const Note& note) {
  const std::int64_t first = canvas.frameAt(note.start), frames = lengthFrames(note.length);
  Envelope envelope(frames, note.attack, note.decay, note.release);
  const double end = note.freqEnd > 0 ? note.freqEnd : note.freq;
  // A constant ratio per frame, which after all frames multiplies up to end / freq. The starting
  // frequency must therefore be above zero.
  const double sweep = std::pow(end / note.freq, 1.0 / double(frames));
  Biquad filter(Biquad::Kind::LowPass, note.lowPass > 0 ? note.lowPass : 20000);
  double freq = note.freq, phase = 0;
  for (std::int64_t k = 0; k < frames; ++k) {
    double f = freq;
    if (note.vibrato > 0) {
      // Bends a copy of the frequency, so the wobble does not build up in the sweep. A depth of
      // 0.3 semitones moves the pitch by up to about 1.7%.
      f *= std::pow(2.0, note.vibrato / 12 * std::sin(kTwoPi * 5.5 * double(k) / kSampleRate));
    }
    const double dt = f * kSecondsPerFrame;
    float s = float(oscillator(note.wave, phase, dt)) * envelope.next() * note.gain;
    if (note.lowPass > 0) s = filter.process(s);
    canvas.add(first + k, s, note.pan);
    // Adding up the phase, rather than computing it from the time, keeps the wave unbroken while
    // the frequency changes.
    phase += dt;
    if (phase >= 1) phase -= 1;
    freq *= sweep;
  }
}

void addNoise(Canvas& canvas, const Noise& noise) {
  const std::int64_t first = canvas.frameAt(noise.start), frames = lengthFrames(noise.length);
  Envelope envelope(frames, noise.attack, noise.decay, 0.002);
  Rng rng(noise.seed);
  Biquad low(Biquad::Kind::LowPass, noise.lowPass > 0 ? noise.lowPass : 20000);
  Biquad high(Biquad::Kind::HighPass, noise.highPass > 0 ? noise.highPass : 10);
  Biquad band(Biquad::Kind::BandPass, noise.bandPass > 0 ? noise.bandPass : 1000, noise.q);
  const double bandEnd = noise.bandEnd > 0 ? noise.bandEnd : noise.bandPass;
  for (std::int64_t k = 0; k < frames; ++k) {
    float s = rng.bipolar();
    if (noise.lowPass > 0) s = low.process(s);
    if (noise.highPass > 0) s = high.process(s);
    if (noise.bandPass > 0) {
      // Retuning costs trigonometry, so it happens every 32 frames. The centre moves by equal
      // ratios: from 2600 to 180 Hz it passes about 684 halfway.
      if (bandEnd != noise.bandPass && k % 32 == 0) {
        band.tune(noise.bandPass * std::pow(bandEnd / noise.bandPass, double(k) / double(frames)),
                  noise.q);
      }
      s = band.process(s);
    }
    canvas.add(first + k, s * envelope.next() * noise.gain, noise.pan);
  }
}

void addPing(Canvas& canvas, double start, double freq, std::initializer_list<double> ratios,
             double decay, float gain, float pan) {
  int partial = 0;
  for (const double ratio : ratios) {
    // With gain 1 and decay 0.3, the third partial gets a third of the level and a decay of 0.3 /
    // 2.2, about 0.14 s. Six decays leave roughly 0.25%, so the end is inaudible.
    const float level = gain / float(1 + partial);
    const double partialDecay = decay / (1 + 0.6 * partial);
    addNote(canvas, {.start = start,
                     .length = partialDecay * 6,
                     .freq = freq * ratio,
                     .gain = level,
                     .attack = 0.0003,
                     .decay = partialDecay,
                     .release = 0.003,
                     .pan = pan});
    ++partial;
  }
}

void addVocal(Canvas& canvas, const Vocal& v) {
  const std::int64_t first = canvas.frameAt(v.start), frames = lengthFrames(v.length);
  Envelope envelope(frames, v.attack, 0, v.release);
  Rng rng(v.seed);
  constexpr double kBandwidth[3] = {90, 110, 160};
  constexpr float kLevel[3] = {1.0f, 0.6f, 0.3f};
  const double from[3] = {v.from.f1, v.from.f2, v.from.f3}, to[3] = {v.to.f1, v.to.f2, v.to.f3};
  // Dividing the centre by the bandwidth gives a q that keeps each band equally wide in Hz
  // wherever it glides.
  Biquad formant[3] = {{Biquad::Kind::BandPass, from[0], from[0] / kBandwidth[0]},
                       {Biquad::Kind::BandPass, from[1], from[1] / kBandwidth[1]},
                       {Biquad::Kind::BandPass, from[2], from[2] / kBandwidth[2]}};
  double phase = 0, rough = 0;
  for (std::int64_t k = 0; k < frames; ++k) {
    const double u = double(k) / double(frames);
    if (k % 32 == 0) {
      // Eases in and out, so the vowel lingers at both ends: a quarter of the way through, only
      // about 16% of the glide is done.
      const double glide = u * u * (3 - 2 * u);
      for (int i = 0; i < 3; ++i) {
        const double f = from[i] + (to[i] - from[i]) * glide;
        formant[i].tune(f, f / kBandwidth[i]);
      }
    }
    // Heavily smoothed noise, a slow random drift that growl turns into an unsteady pitch.
    rough += (rng.bipolar() - rough) * 0.002;
    double pitch = v.pitch * std::pow(v.pitchEnd / v.pitch, u) * (1 + v.growl * rough * 8);
    if (v.vibrato > 0) {
      pitch *= std::pow(2.0, v.vibrato / 12 * std::sin(kTwoPi * 5.0 * u * v.length));
    }
    const double dt = pitch * kSecondsPerFrame;
    // Draws from the same generator as the roughness, twice a frame, so reordering the draws
    // changes the voice a seed gives.
    const float source = float(oscillator(Wave::Saw, phase, dt)) + v.breath * rng.bipolar();
    float s = 0;
    for (int i = 0; i < 3; ++i) s += kLevel[i] * formant[i].process(source);
    // Saturating before the envelope keeps the voice dense while the fades still reach down
    // smoothly.
    canvas.add(first + k, std::tanh(3 * s) * envelope.next() * v.gain);
    phase += dt;
    if (phase >= 1) phase -= 1;
  }
}

}  // namespace platform::audio::synth
