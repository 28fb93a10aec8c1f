/*
 * Renders a small scene without a window: a coloured box in front of a camera with a green
 * background. It checks that ordinary frames draw nothing and that a screenshot shows the scene's
 * present state. Where offscreen drawing is unavailable, it checks the error instead and skips the
 * pixels.
 */
#include "platform/app/window/OffscreenRendering.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/components/RenderComponents.h"
#include "platform/ui/Ui.h"

namespace platform::app {
namespace {

namespace fs = std::filesystem;

TEST(OffscreenRendering, DrawsOnlyWhenAskedAndScreenshotsTheSceneAsItIsNow) {
  Engine engine;
  registerRenderTypes(engine.types());
  ui::UiSystem ui(engine);
  ui.setScreenSize({240, 160});
  GameObject* eye = engine.createObject("Eye");
  eye->transform().setPosition({0, 0, -3});
  eye->addComponent<Camera>()->clearColor = {0, 0.5f, 0, 1};
  auto* box = engine.createObject("Box")->addComponent<MeshRenderer>();
  box->setUnlit(true);
  box->setColor("_Color", {0, 0, 1, 1});

  OffscreenRendering offscreen(engine);
  engine.runFrames(3);
  EXPECT_EQ(offscreen.renderer().framesPresented(), 0u) << "headless frames cost no drawing";
  EXPECT_EQ(offscreen.renderer().screenSize(), glm::ivec2(240, 160)) << "the UI's screen size";

  // The process id keeps test runs going on at the same time from sharing a file.
  const fs::path path = fs::temp_directory_path() / ("commando-offscreen-" + std::to_string(::getpid()) + ".png");
  box->setColor("_Color", {1, 0, 0, 1});  // changed after the last frame: the picture shows it
  const std::string error = offscreen.screenshot(path.string());
  // Without pixels the error must give the reason, and no file may be left behind.
  if (!offscreen.hasPixels()) {
    EXPECT_NE(error.find(offscreen.fallbackReason()), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(path));
    GTEST_SKIP() << "no offscreen rendering here: " << offscreen.fallbackReason();
  }
  ASSERT_EQ(error, "");
  const render::Image image = render::Image::loadFile(path.string());
  // The centre of the 240 by 160 picture hits the box, while the corner shows the background,
  // whose green of 0.5 becomes 128.
  EXPECT_EQ(image.pixel(120, 80), glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(image.pixel(2, 2), glm::u8vec4(0, 128, 0, 255));
  fs::remove(path);
}

}  // namespace
}  // namespace platform::app
