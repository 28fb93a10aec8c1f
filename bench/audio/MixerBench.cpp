// Mixing cost: 32 voices into 1024-frame blocks, the way the sound card's callback asks.
// The counters give the cost per voice per second of audio, the figure to hold against the
// frame budget (a second of audio is mixed during every second of play).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Mixer.h"

namespace platform::audio {
namespace {

constexpr int kBlock = 1024;

// 32 voices over a spread of sources: half placed in the world, half plain stereo; pitch
// off 1 so every frame interpolates.
void mixVoices(benchmark::State& state, bool spatial, float pitch) {
  const ClipLibrary clips = ClipLibrary::synthesised();
  const std::vector<std::string> names = clips.names();
  Mixer mixer;
  const int voices = int(state.range(0));
  for (int i = 0; i < voices; ++i) {
    SourceSettings s;
    s.clip = clips.get(names[std::size_t(i) % names.size()]);
    s.loop = true;
    s.pitch = pitch;
    s.spatialBlend = spatial ? 1.0f : 0.0f;
    s.position = {float(i % 7) - 3, 0, float(i % 5) + 1};
    mixer.play(mixer.createSource(s));
  }
  std::vector<float> out(2 * kBlock);
  for (auto _ : state) {
    mixer.render(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  const double audioSeconds = double(state.iterations()) * kBlock / kSampleRate;
  state.counters["cpu_per_voice_second"] = benchmark::Counter(
      audioSeconds * voices, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * kBlock * voices);
}

void BM_Mix2D(benchmark::State& state) { mixVoices(state, false, 1.0f); }
void BM_Mix3DPitched(benchmark::State& state) { mixVoices(state, true, 0.97f); }
BENCHMARK(BM_Mix2D)->Arg(32)->Arg(1);
BENCHMARK(BM_Mix3DPitched)->Arg(32)->Arg(1);

void BM_SynthesiseLibrary(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ClipLibrary::synthesised());
  state.SetLabel("every start-up sound");
}
BENCHMARK(BM_SynthesiseLibrary)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform::audio
