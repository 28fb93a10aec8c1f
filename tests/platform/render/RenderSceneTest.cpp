// One small scene drawn for real, offscreen: a lit red box seen through a camera, a light,
// and a UI label over it. Skipped where no OpenGL 3.3 context can be made.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "platform/engine/Engine.h"
#include "platform/render/Image.h"
#include "platform/render/RenderError.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/components/RenderComponents.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/SdlGlWindow.h"
#include "platform/ui/Ui.h"

namespace platform {
namespace {

// Also used as the canvas's reference resolution, so one UI unit is one pixel and labelRect can be
// searched directly in the image.
constexpr glm::ivec2 screen{320, 180};
const ui::ScreenRect labelRect{8, 8, 150, 40};

// Builds the window, renderer, UI system, render system and scene anew for each test, so that a
// test only has to run a frame and look at the pixels.
class RenderSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      render::WindowOptions options;
      options.size = screen;
      options.mode = render::WindowMode::Offscreen;
      window = std::make_unique<render::SdlGlWindow>(options);
      renderer = std::make_unique<render::GlRenderer>(*window);
    } catch (const render::RenderError& e) {
      // Leaves SetUp at once. The test body is then skipped, but TearDown still runs, with some
      // pointers null, which reset() accepts.
      GTEST_SKIP() << "no OpenGL 3.3 core context here: " << e.what();
    }
    registerRenderTypes(engine.types());
    ui::registerUiTypes(engine.types());
    ui = std::make_unique<ui::UiSystem>(engine);
    ui->setScreenSize(Vec2(screen));
    system = std::make_unique<render::RenderSystem>(engine, *renderer);

    GameObject* eye = engine.createObject("Main Camera");
    eye->setTag("MainCamera");
    eye->transform().setPosition({0, 1.5f, -4});
    // Aiming at the origin, where the box stands, puts the box on the centre pixel that the test
    // reads.
    eye->transform().lookAt({0, 0, 0});
    auto* camera = eye->addComponent<Camera>();
    camera->clearColor = {0.1f, 0.12f, 0.2f, 1};

    GameObject* sun = engine.createObject("Sun");
    // Points down and towards +Z, the way the camera looks, so the light falls on faces the camera
    // can see.
    sun->transform().setEulerAngles({50, -30, 0});
    sun->addComponent<Light>()->type = LightType::Directional;

    GameObject* box = engine.createObject("Box");
    box->transform().setEulerAngles({0, 35, 0});
    box->addComponent<MeshRenderer>()->setColor("_Color", {0.85f, 0.1f, 0.08f, 1});

    GameObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<ui::Canvas>()->setReferenceResolution(Vec2(screen));
    GameObject* label = engine.createObject("Label", canvas);
    label->addComponent<ui::UiRect>()->place({0, 0}, labelRect.min(), labelRect.size());
    auto* text = label->addComponent<ui::Text>();
    text->setText("SCORE 100");
    text->setFontSize(24);
    text->setBold(true);
    text->setColor({1, 1, 1, 1});
  }
  void TearDown() override {
    // Goes from user to used: the render system was given the renderer, and the renderer the
    // window, so each must be gone before what it was built on.
    system.reset();
    ui.reset();
    renderer.reset();
    window.reset();
  }

  // Compares channels instead of an exact colour because lighting changes the brightness. The
  // products are computed as int, so doubling a byte cannot overflow.
  static bool reddish(glm::u8vec4 p) { return p.x > 120 && p.x > 2 * p.y && p.x > 2 * p.z; }
  static int lightPixels(const render::Image& image, const ui::ScreenRect& r) {
    int count = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.bottom()); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.right()); ++x) {
        const glm::u8vec4 p = image.pixel(x, y);
        // White letters pass in all three channels; the dark blue background and the red box are
        // meant to fail in at least one. The caller must keep the rectangle inside the image.
        if (p.x > 200 && p.y > 200 && p.z > 200) ++count;
      }
    return count;
  }

  Engine engine;
  std::unique_ptr<render::SdlGlWindow> window;
  std::unique_ptr<render::GlRenderer> renderer;
  std::unique_ptr<ui::UiSystem> ui;
  std::unique_ptr<render::RenderSystem> system;
};

TEST_F(RenderSceneTest, RedBoxInTheMiddleLightTextInItsCornerAndAPngOfIt) {
  engine.frame();
  // Must follow engine.frame(), whose picture it reads back.
  const render::PixelReadback pixels = renderer->readPixels();
  ASSERT_TRUE(pixels.ok()) << pixels.error;
  const render::Image& image = pixels.image;
  ASSERT_EQ(image.width(), screen.x);
  const glm::u8vec4 centre = image.pixel(screen.x / 2, screen.y / 2);
  EXPECT_TRUE(reddish(centre)) << "centre is " << int(centre.x) << "," << int(centre.y) << "," << int(centre.z);
  EXPECT_GT(lightPixels(image, labelRect), 40) << "the label's letters";
  // The label's rectangle mirrored to the bottom: y = 180 - 48 = 132. An image with its rows
  // upside down would show the letters here.
  const ui::ScreenRect bottomLeft{8, screen.y - 48.0f, 150, 40};
  EXPECT_EQ(lightPixels(image, bottomLeft), 0) << "nothing light where nothing was drawn";

  // The process id keeps test runs at the same time from writing to one file.
  const auto path = std::filesystem::temp_directory_path() / ("commando-scene-" + std::to_string(::getpid()) + ".png");
  // An empty string means success; otherwise it holds the error text.
  EXPECT_EQ(system->screenshot(path.string()), "");
  ASSERT_TRUE(std::filesystem::exists(path));
  const render::Image saved = render::Image::loadFile(path.string());
  EXPECT_EQ(saved.width(), screen.x);
  EXPECT_EQ(saved.height(), screen.y);
  EXPECT_TRUE(reddish(saved.pixel(screen.x / 2, screen.y / 2)));
  std::filesystem::remove(path);
}

TEST_F(RenderSceneTest, ScreenshotIntoAMissingFolderSaysSo) {
  engine.frame();
  const std::string error = system->screenshot("/nonexistent-folder/shot.png");
  EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
