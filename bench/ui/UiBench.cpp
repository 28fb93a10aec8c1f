// UI cost per frame: layout of a HUD-sized tree of widgets, hit tests and the draw list.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

// The engine is declared before the system that takes a reference to it, so it is built first and
// destroyed last.
struct Hud {
  Engine engine;
  ui::UiSystem system{engine};
  explicit Hud(int widgets) {
    ui::registerUiTypes(engine.types());
    system.setScreenSize({1280, 720});
    GameObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<ui::Canvas>();
    for (int i = 0; i < widgets; ++i) {
      GameObject* w = engine.createObject("W", canvas);
      auto* r = w->addComponent<ui::UiRect>();
      r->anchorMin = r->anchorMax = {0, 0};
      r->pivot = {0, 0};
      // Ten to a row: widget 37 goes to column 7, row 3, so (840, 180). A hundred widgets span
      // 1190 by 590, within the 1280x720 screen.
      r->anchoredPosition = {static_cast<float>((i % 10) * 120), static_cast<float>((i / 10) * 60)};
      r->sizeDelta = {110, 50};
      w->addComponent<ui::Image>();
      // Odd widgets carry a label on top of their image, so half the tree has text to handle.
      if (i % 2) w->addComponent<ui::Text>()->setText("label");
    }
    // One frame runs here, outside the timed loops.
    engine.frame();
  }
};

void BM_LayoutAndHitTest(benchmark::State& state) {
  Hud hud(static_cast<int>(state.range(0)));
  float x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(hud.system.layout());
    // Sweeps 37, 74 and so on up to 1221, then back to 0, so successive hit tests don't repeat one
    // point.
    x = x > 1200 ? 0 : x + 37;
    benchmark::DoNotOptimize(hud.system.hitTest({x, 300}));
  }
}
BENCHMARK(BM_LayoutAndHitTest)->Arg(100);

void BM_DrawList(benchmark::State& state) {
  Hud hud(static_cast<int>(state.range(0)));
  std::vector<ui::DrawItem> items;
  for (auto _ : state) {
    // Clearing keeps the vector's capacity, so later passes refill the same storage instead of
    // growing it again.
    items.clear();
    hud.system.buildDrawList(items);
    benchmark::DoNotOptimize(items.data());
  }
}
BENCHMARK(BM_DrawList)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
