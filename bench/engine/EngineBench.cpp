// Frame-loop cost: 10,000 objects, each with one component whose update does nothing.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"

namespace {

// Times Engine::frame() over objects that do almost nothing, once with an empty update per object
// and once with a coroutine per object that suspends until the next frame. Each benchmark fills
// the engine, runs one untimed frame so that the extra work of a first frame stays out of the
// figure, and then times further frames.
class Idle : public platform::Component {
 public:
  void update() override { benchmark::DoNotOptimize(this); }
};

void BM_FrameWithIdleComponents(benchmark::State& state) {
  platform::Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) engine.createObject("o")->addComponent<Idle>();
  engine.frame();
  for (auto _ : state) engine.frame();
  state.SetItemsProcessed(state.iterations() * n);
  // The inverted rate is CPU seconds divided by iterations times n, so the console shows
  // nanoseconds through its SI suffix.
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(10000);

class Ticker : public platform::Component {
 public:
  platform::Routine Tick() {
    for (;;) co_await platform::NextFrame();
  }
  void start() override { startRoutine(Tick(), "Tick"); }
};

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
  platform::Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) engine.createObject("o")->addComponent<Ticker>();
  engine.frame();
  for (auto _ : state) engine.frame();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
