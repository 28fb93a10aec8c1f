// Frame cost of a scene through the RenderSystem: 300 mesh renderers of mixed shapes, a sun
// and a few lamps, optionally a HUD of 100 widgets; on the software renderer offscreen at
// 1280x720 (waiting for the GPU each frame; the CPU column counts every thread of the process,
// the rasteriser's included), and on the null renderer for the CPU side alone.
// Run: build/release/bench/render/bench_render_system
#include "platform/engine/Engine.h"
#include "platform/render/RenderError.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/components/RenderComponents.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/SdlGlWindow.h"
#include "platform/render/null/NullRenderer.h"
#include "platform/ui/Ui.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace platform {
namespace {

void buildScene(Engine& engine, int meshes, int widgets) {
  GameObject* eye = engine.createObject("Main Camera");
  eye->setTag("MainCamera");
  eye->transform().setPosition({0, 12, -30});
  eye->transform().lookAt({0, 0, 10});
  eye->addComponent<Camera>();
  GameObject* sun = engine.createObject("Sun");
  sun->transform().setEulerAngles({50, -30, 0});
  sun->addComponent<Light>()->type = LightType::Directional;
  for (int i = 0; i < 4; ++i) {
    GameObject* lamp = engine.createObject("Lamp");
    lamp->transform().setPosition({-15.0f + 10 * i, 3, 10});
    lamp->addComponent<Light>()->range = 12;
  }
  for (int i = 0; i < meshes; ++i) {
    GameObject* o = engine.createObject("Mesh" + std::to_string(i));
    o->transform().setPosition({static_cast<float>(i % 20) * 2.5f - 24, 0.5f, static_cast<float>(i / 20) * 2.5f});
    o->transform().setEulerAngles({0, static_cast<float>(i * 17 % 360), 0});
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = static_cast<MeshShape>(i % 5);
    r->setColor("_Color", {0.3f + 0.002f * static_cast<float>(i), 0.5f, 0.4f, 1});
  }
  if (widgets == 0) return;
  GameObject* canvas = engine.createObject("Canvas");
  canvas->addComponent<ui::Canvas>();
  for (int i = 0; i < widgets; ++i) {
    GameObject* w = engine.createObject("Widget" + std::to_string(i), canvas);
    w->addComponent<ui::UiRect>()->place({0, 0}, {20.0f + static_cast<float>(i % 10) * 124, 20.0f + static_cast<float>(i / 10) * 68}, {110, 56});
    if (i % 2 == 0) {
      auto* image = w->addComponent<ui::Image>();
      image->setSprite(i % 4 == 0 ? "button" : "bar");
      image->setColor({0.2f, 0.3f, 0.4f, 0.8f});
    } else {
      auto* text = w->addComponent<ui::Text>();
      text->setText("Ammo " + std::to_string(i));
      text->setFontSize(18);
      text->setColor({1, 1, 1, 1});
    }
  }
}

void softwareRenderer(benchmark::State& state) {
  std::unique_ptr<render::SdlGlWindow> window;
  std::unique_ptr<render::GlRenderer> renderer;
  try {
    render::WindowOptions options;
    options.size = {1280, 720};
    options.mode = render::WindowMode::Offscreen;
    window = std::make_unique<render::SdlGlWindow>(options);
    renderer = std::make_unique<render::GlRenderer>(*window);
  } catch (const render::RenderError& e) {
    state.SkipWithError(e.what());
    return;
  }
  Engine engine;
  ui::UiSystem ui(engine);
  render::RenderSystem system(engine, *renderer);
  buildScene(engine, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    engine.frame();
    renderer->finish();
  }
  state.counters["drawCalls"] = renderer->lastFrameStats().drawCalls;
  state.counters["meshes"] = static_cast<double>(system.meshes().size());
  state.SetLabel(renderer->deviceName());
}
BENCHMARK(softwareRenderer)->Args({300, 0})->Args({300, 100})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// What the RenderSystem itself costs a frame: components to draw items, the UI to overlay.
void nullRenderer(benchmark::State& state) {
  render::NullRenderer renderer;
  Engine engine;
  ui::UiSystem ui(engine);
  render::RenderSystem system(engine, renderer);
  buildScene(engine, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) system.drawNow();
  state.counters["drawn"] = renderer.lastFrameStats().drawn;
}
BENCHMARK(nullRenderer)->Args({300, 0})->Args({300, 100})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform

BENCHMARK_MAIN();
