/*
 * Renders the Demo scene offscreen after four seconds of game time, saves one screenshot and
 * judges it twice: by the renderer's frame statistics, then by the pixels read back from the saved
 * file. The camera and draw-count checks stand before the skip, so they still count on a machine
 * that cannot produce pixels.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "GameTypes.h"
#include "platform/app/window/OffscreenRendering.h"
#include "platform/engine/Engine.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

TEST(DemoScene, ShowsTheTurningCrateRatherThanABlackScreen) {
  EngineConfig cfg;
  cfg.assetDirectory = COMMANDO_ASSETS;
  Engine engine(cfg);
  registerGameTypes(engine.types());
  ui::UiSystem ui(engine);
  ui.setScreenSize({320, 180});
  std::vector<SceneEntry> list;
  for (const auto& e : readJsonFile(std::string(COMMANDO_ASSETS) + "/scenes/build.json")) list.push_back({e["name"], e["file"]});
  engine.scenes().setBuildList(list);
  app::OffscreenRendering offscreen(engine);
  engine.scenes().loadNow(engine.scenes().indexOf("Demo"));
  engine.runSeconds(4);

  // The process id in the name keeps test runs going on at the same time from overwriting each
  // other's picture.
  const fs::path path = fs::temp_directory_path() / ("commando-demo-" + std::to_string(::getpid()) + ".png");
  // The result is held back until after the skip, since a machine without pixels has no picture to
  // judge.
  const std::string error = offscreen.screenshot(path.string());
  ASSERT_NE(offscreen.renderSystem().lastCamera(), nullptr) << "a scene without a camera shows nothing";
  const render::FrameStats& stats = offscreen.renderer().lastFrameStats();
  EXPECT_GE(stats.drawn, 3u) << "ground, turntable and crate";
  EXPECT_GT(stats.overlayCommands, 0u) << "the caption";
  if (!offscreen.hasPixels()) GTEST_SKIP() << "no offscreen rendering here: " << offscreen.fallbackReason();
  ASSERT_EQ(error, "");

  const render::Image image = render::Image::loadFile(path.string());
  fs::remove(path);
  const glm::u8vec4 sky = image.pixel(2, 2), crate = image.pixel(160, 100);
  EXPECT_GT(int(sky.z), 100) << "the sky is the camera's clear colour, not black";
  EXPECT_NE(crate, sky) << "the crate stands in the middle of the picture";
  EXPECT_GT(int(crate.x), int(crate.z)) << "and it is wooden brown";
  std::set<uint32_t> colours;
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4) {
      const glm::u8vec4 p = image.pixel(x, y);
      // Packs the three channels into one 24-bit key, so (1, 2, 3) becomes 0x010203 and only
      // identical colours share an entry.
      colours.insert(uint32_t(p.x) << 16 | uint32_t(p.y) << 8 | p.z);
    }
  EXPECT_GT(colours.size(), 8u) << "a picture, not a flat fill";
}

}  // namespace
