#pragma once
// The small kit the start-up sounds are drawn with: seeded noise, filters, and a canvas
// that notes, noise bursts and metal pings are added onto. Internal to the audio module.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform::audio::synth {

// xorshift64*: the same seed gives the same noise on every machine.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull | 1) {}
  std::uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  float uniform() { return float(next() >> 40) * (1.0f / 16777216.0f); }  // [0, 1)
  float bipolar() { return uniform() * 2 - 1; }
  float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

 private:
  std::uint64_t state_;
};

// Two-pole filter (the usual cookbook forms). Retuning keeps its state, so a sweep is smooth.
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };
  Biquad(Kind kind, double freq, double q = 0.7071) : kind_(kind) { tune(freq, q); }
  void tune(double freq, double q);
  float process(float x) {
    const float y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }

 private:
  Kind kind_;
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

double midiToHz(double note);

// A clip being drawn. Stereo canvases take a pan per addition; a wrapping canvas folds
// whatever runs past its end back onto its start, so a music loop joins without a seam.
class Canvas {
 public:
  explicit Canvas(double seconds, int channels = 1, bool wraps = false);
  std::int64_t frames() const { return frames_; }
  std::int64_t frameAt(double seconds) const;
  void add(std::int64_t frame, float value, float pan = 0);
  // A delayed, darker copy of everything drawn so far: a room or a valley answering.
  void echo(double delay, float gain, double lowPass);
  // Soft saturation, for punch.
  void drive(float amount);
  // Normalised to `peak`; a non-wrapping clip's last 5 ms fade out so it never ends on a
  // click.
  ClipRef finish(std::string name, float peak);

 private:
  int channels_;
  bool wraps_;
  std::int64_t frames_;
  std::vector<float> samples_;
};

enum class Wave { Sine, Triangle, Square, Saw };

struct Note {
  double start = 0, length = 0.2;  // seconds
  double freq = 440, freqEnd = 0;  // Hz; an end frequency sweeps exponentially
  Wave wave = Wave::Sine;
  float gain = 1;
  double attack = 0.002, decay = 0, release = 0.01;  // decay 0 holds the level
  float pan = 0;
  double vibrato = 0;  // depth in semitones, at 5.5 Hz
  double lowPass = 0;  // Hz, 0 for none
};
void addNote(Canvas& canvas, const Note& note);

struct Noise {
  double start = 0, length = 0.1;
  float gain = 1;
  double attack = 0.0005, decay = 0.05;
  double lowPass = 0, highPass = 0;         // Hz, 0 for none
  double bandPass = 0, bandEnd = 0, q = 1;  // band centre, swept towards bandEnd if set
  float pan = 0;
  std::uint64_t seed = 1;
};
void addNoise(Canvas& canvas, const Noise& noise);

// A struck piece of metal or glass: decaying sine partials at `ratios` of `freq`, the
// higher ones quieter and shorter.
void addPing(Canvas& canvas, double start, double freq, std::initializer_list<double> ratios,
             double decay, float gain, float pan = 0);

struct Formants {
  double f1, f2, f3;
};
// A shouting voice: a buzzing glottal source through three formant filters gliding from
// one vowel to another while the pitch glides.
struct Vocal {
  double start = 0, length = 0.4;
  double pitch = 150, pitchEnd = 150;
  Formants from{}, to{};
  float gain = 1;
  double attack = 0.02, release = 0.08;
  float breath = 0.1;  // noise mixed into the source
  float growl = 0;     // pitch roughness, for pain
  double vibrato = 0;  // semitones
  std::uint64_t seed = 1;
};
void addVocal(Canvas& canvas, const Vocal& vocal);

}  // namespace platform::audio::synth
