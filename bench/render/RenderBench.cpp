// Frame cost on the software renderer (offscreen, 1280x720) and the CPU side of the UI.
// Run: build/release/bench/render/bench_render
#include "platform/render/Font.h"
#include "platform/render/OverlayGeometry.h"
#include "platform/render/ProceduralMeshes.h"
#include "platform/render/RenderError.h"
#include "platform/render/TextLayout.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/SdlGlWindow.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <memory>
#include <string>

namespace platform::render {
namespace {

// A HUD-sized overlay: panels, health bars, icons with radial fills, labels.
void addWidgets(Overlay& overlay, const std::shared_ptr<Font>& font, TextureId icon, int count) {
  TextStyle style;
  style.pixelSize = 18;
  style.horizontal = HorizontalAlign::Center;
  style.vertical = VerticalAlign::Middle;
  for (int i = 0; i < count; ++i) {
    // Ten widgets to a row, 124 apart across and 68 down: widget 23 is in column 3, row 2, at
    // (392, 156). A hundred of them end at (1246, 688), still inside the 1280x720 frame.
    const Rect r{static_cast<float>(20 + (i % 10) * 124), static_cast<float>(20 + (i / 10) * 68), 110, 56};
    // The kind follows the index, so a hundred widgets give 25 of each.
    switch (i % 4) {
      case 0: overlay.rect(r, {0, 0, 0, 0.5f}); break;
      case 1: overlay.image(r, icon, {0.2f, 1, 0.2f, 1}, {FillMethod::Horizontal, 0.7f}); break;
      case 2: overlay.image(r, icon, {1, 1, 1, 0.8f}, {FillMethod::Radial360, 0.4f, FillOrigin::Top}); break;
      default: overlay.text(font, "Ammo " + std::to_string(i), r, style, {1, 1, 1, 1}); break;
    }
  }
}

void scene(benchmark::State& state) {
  const int cubes = static_cast<int>(state.range(0));
  const int widgets = static_cast<int>(state.range(1));
  // The renderer is built on the window, so the window is declared first and destroyed last. Both
  // are pointers so that they can be created inside the try block and outlive it.
  std::unique_ptr<SdlGlWindow> window;
  std::unique_ptr<GlRenderer> renderer;
  try {
    WindowOptions options;
    options.size = {1280, 720};
    options.mode = WindowMode::Offscreen;
    window = std::make_unique<SdlGlWindow>(options);
    renderer = std::make_unique<GlRenderer>(*window);
  } catch (const RenderError& e) {
    // If the window or renderer cannot be created, this benchmark is reported with the error and
    // the others still run.
    state.SkipWithError(e.what());
    return;
  }
  const MeshId cube = renderer->createMesh(makeBox());
  const MeshId ground = renderer->createMesh(makePlane(100, 100, 10, 10));
  const TextureId icon = renderer->createTexture(Image(8, 8, {255, 255, 255, 255}));
  const auto font = Font::loadFile(Font::defaultPath);

  // Camera and fog are set once, while draws, lights and widgets are pushed again in each
  // iteration, so the cost of filling those lists is part of the frame time.
  Frame& frame = renderer->frame();
  frame.camera.position = {0, 8, -20};
  frame.camera.rotation = glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));
  frame.environment.fog = true;
  for (auto _ : state) {
    frame.draws.push_back({ground, glm::mat4(1), {}});
    for (int i = 0; i < cubes; ++i) {
      // A 25 x 20 grid of cubes, all in view, each spun a little differently.
      const glm::vec3 at{static_cast<float>(i % 25) - 12, 0.5f, static_cast<float>(i / 25) * 1.5f - 5};
      // The matrix product applies the rotation first and the translation second, so each cube
      // turns about its own centre. Swapping the two would swing the cubes round the world's
      // origin.
      DrawItem item{
          cube,
          glm::rotate(glm::translate(glm::mat4(1), at), 0.1f * static_cast<float>(i), glm::vec3(0, 1, 0)),
          {}};
      // Red cycles through 0.3, 0.65 and 1 with the index, so neighbouring cubes in a row differ
      // in material.
      item.material.color = {0.3f + 0.7f * static_cast<float>(i % 3) / 2, 0.5f, 0.4f, 1};
      frame.draws.push_back(item);
    }
    // The four point lights stand in a row at x = -9, -3, 3 and 9.
    for (int l = 0; l < 4; ++l)
      frame.lights.push_back(
          {LightType::Point, {l * 6.0f - 9, 2, 3}, {0, 0, 1}, {1, 0.8f, 0.5f}, 1.5f, 8, 30});
    addWidgets(frame.overlay, font, icon, widgets);
    renderer->present();
    renderer->finish();  // count the rasterising, not just the queueing
  }
  // Read after the loop, so these figures describe the last frame and are not averages.
  state.counters["drawn"] = renderer->lastFrameStats().drawn;
  state.counters["drawCalls"] = renderer->lastFrameStats().drawCalls;
  state.SetLabel(renderer->deviceName());
}
// Cubes alone, cubes with widgets, and widgets alone, so the two costs can be told apart. The
// ground and the four lights are in all three runs. Wall time also covers rasterising done on
// other threads.
BENCHMARK(scene)
    ->Args({500, 0})
    ->Args({500, 100})
    ->Args({0, 100})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void readPixels(benchmark::State& state) {
  try {
    WindowOptions options;
    options.size = {1280, 720};
    options.mode = WindowMode::Offscreen;
    SdlGlWindow window(options);
    GlRenderer renderer(window);
    // One frame is presented before timing; the loop then reads back again and again without
    // drawing, so only the read is measured.
    renderer.present();
    for (auto _ : state) benchmark::DoNotOptimize(renderer.readPixels());
  } catch (const RenderError& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(readPixels)->Unit(benchmark::kMillisecond)->UseRealTime();

void overlayGeometry(benchmark::State& state) {
  const auto font = Font::loadFile(Font::defaultPath);
  Overlay overlay;
  // No window or renderer exists here, so this id refers to no created texture. It only has to
  // fill the image entries for building geometry on the CPU.
  addWidgets(overlay, font, TextureId{1}, 100);
  OverlayGeometry geometry;
  for (auto _ : state) {
    // The same geometry object is built into every time, so any storage it keeps is already warm
    // after the first pass.
    geometry.build(overlay);
    benchmark::DoNotOptimize(geometry.vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(geometry.vertices.size());
}
BENCHMARK(overlayGeometry)->Unit(benchmark::kMicrosecond);

void wrappedParagraph(benchmark::State& state) {
  const auto font = Font::loadFile(Font::defaultPath);
  const std::string text =
      "Reach the helicopter before the timer runs out. Soldiers patrol the compound and will hear every shot "
      "fired within ten metres; grenades clear rooms but alert the whole base.";
  TextStyle style;
  style.pixelSize = 20;
  // The text is far too long for one line of a box 400 wide, so line breaking is part of the work.
  for (auto _ : state) benchmark::DoNotOptimize(layoutText(*font, text, style, {0, 0, 400, 300}));
}
BENCHMARK(wrappedParagraph)->Unit(benchmark::kMicrosecond);

void terrainMesh(benchmark::State& state) {
  // The height function is called from within the timed code, so its sine and cosine count towards
  // the figure. Heights stay between -1 and 1.
  for (auto _ : state)
    benchmark::DoNotOptimize(makeHeightField(
        {128, 128, 1, {0, 0}}, [](float x, float z) { return std::sin(x * 0.1f) * std::cos(z * 0.1f); }));
}
BENCHMARK(terrainMesh)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform::render

BENCHMARK_MAIN();
