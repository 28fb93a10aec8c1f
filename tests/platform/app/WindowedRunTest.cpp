/*
 * Checks how the windowed run turns window events into pointer and key state for the interface,
 * focus news for the game, screenshots and an exit code. Tests queue events on a source the run
 * owns, then either step the engine frame by frame or let the run loop until something ends it,
 * and look at the state left behind. Options are set before the window is opened, because the run
 * receives them when it is constructed. A test that needs a window skips where none can be made.
 */
#include "platform/app/window/WindowedRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/app/AppFocus.h"
#include "platform/engine/Engine.h"
#include "platform/input/queue/QueuedEventSource.h"
#include "platform/render/Image.h"
#include "platform/render/RenderError.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/components/RenderComponents.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/ui/Ui.h"

namespace platform::app {
namespace {

namespace fs = std::filesystem;
using input::Key;
using input::MouseButton;

// The windowed run in an offscreen window, its events handed in by the test as SDL would
// deliver them. A 400 x 300 screen with one button at (50, 50)-(150, 90).
class WindowedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::registerUiTypes(engine.types());
    registerRenderTypes(engine.types());
    // The run's constructor is not given the focus object, so it is made reachable through the
    // engine.
    engine.provide<AppFocus>(&focus);
    // The process id and test name keep parallel runs apart. The folder is only named and cleared
    // here: the timed test creates it, while the F12 test leaves that to the run.
    folder = fs::temp_directory_path() / ("commando-window-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    options.size = {400, 300};
    options.mode = render::WindowMode::Offscreen;
    options.maxFps = 0;
    options.screenshotDirectory = folder.string();

    GameObject* canvas = engine.createObject("Canvas");
    // The reference resolution equals the window size, so layout units are pixels and the tests
    // can aim at the button directly.
    canvas->addComponent<ui::Canvas>()->setReferenceResolution({400, 300});
    button = engine.createObject("Button", canvas);
    button->addComponent<ui::UiRect>()->place({0, 0}, {50, 50}, {100, 40});
    button->addComponent<ui::Image>()->setSprite("button");
    button->addComponent<ui::Button>()->onClick().addListener([this] { ++clicks; });
  }
  void TearDown() override {
    // The run goes first, so that it is no longer there to write into the folder being removed.
    run.reset();
    fs::remove_all(folder);
  }
  // Only a RenderError means "no window here"; any other exception escapes and fails the test.
  // After false the event source is gone too, so events must not be used.
  bool open() {
    auto source = std::make_unique<input::QueuedEventSource>();
    events = source.get();
    try {
      run = std::make_unique<WindowedRun>(engine, ui, options, std::move(source));
    } catch (const render::RenderError& e) {
      return false;
    }
    return true;
  }

  // Members are destroyed from the last to the first: the run goes before the interface and focus,
  // and those before the engine they were built on.
  Engine engine;
  AppFocus focus{engine};
  ui::UiSystem ui{engine};
  WindowedRunOptions options;
  fs::path folder;
  GameObject* button = nullptr;
  int clicks = 0;
  // Borrowed from the run, and valid only from a successful open() until TearDown.
  input::QueuedEventSource* events = nullptr;
  std::unique_ptr<WindowedRun> run;
};

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave only the helper and the test would go on.
#define OPEN_OR_SKIP() \
  if (!open()) GTEST_SKIP() << "no OpenGL 3.3 window can be made here"

TEST_F(WindowedRunTest, LeftMouseButtonIsAFingerOtherButtonsAreKeys) {
  OPEN_OR_SKIP();
  EXPECT_EQ(ui.screenSize(), Vec2(400, 300)) << "the UI takes the window's size";
  // Pressed and released within the button, where the left button would have clicked.
  events->pointerDown(0, {60, 60}, MouseButton::Right);
  events->pointerUp(0, {60, 60}, MouseButton::Right);
  events->pointerDown(0, {100, 70}, MouseButton::Middle);
  engine.frame();
  EXPECT_EQ(clicks, 0) << "only the left button presses widgets";
  EXPECT_TRUE(ui.isKeyHeld("MouseMiddle"));
  EXPECT_FALSE(ui.isKeyHeld("MouseRight"));

  events->pointerDown(0, {100, 70}, MouseButton::Left);
  events->pointerMove(0, {110, 72});
  // The finger has slid 10 pixels but is still over the button, so the release counts as a click.
  events->pointerUp(0, {110, 72}, MouseButton::Left);
  engine.frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(WindowedRunTest, TouchesArePointersOfTheirOwn) {
  OPEN_OR_SKIP();
  events->pointerDown(0, {300, 200});  // the mouse, dragging the view elsewhere
  events->pointerDown(1, {100, 70});
  events->pointerUp(1, {100, 70});
  engine.frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(ui.isPointerDown(0));
}

TEST_F(WindowedRunTest, ATouchTakenAwayClicksNothingAndOtherFingersHoldOn) {
  OPEN_OR_SKIP();
  events->pointerDown(2, {300, 200});  // a thumb on the view
  events->pointerDown(1, {100, 70});
  // Cancelled at the very point where a lift would have clicked.
  events->push(input::PointerEvent{input::PointerPhase::Cancel, 1, {100, 70}, {0, 0}, MouseButton::None});
  engine.frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(ui.isPointerDown(1));
  EXPECT_TRUE(ui.isPointerDown(2));
}

TEST_F(WindowedRunTest, KeysReachTheUiByNameExceptTheWindowsOwn) {
  OPEN_OR_SKIP();
  events->keyDown(Key::W);
  events->keyDown(Key::Escape);
  events->keyDown(Key::F11);
  engine.frame();
  EXPECT_TRUE(ui.isKeyHeld("W"));
  EXPECT_TRUE(ui.isKeyHeld("Escape"));
  // F11 was never released, so finding it not held shows that the run kept it from the interface.
  EXPECT_FALSE(ui.isKeyHeld("F11"));
  events->keyUp(Key::W);
  engine.frame();
  EXPECT_FALSE(ui.isKeyHeld("W"));
}

TEST_F(WindowedRunTest, LostFocusCancelsFingersWithoutClickingAndLetsKeysGo) {
  OPEN_OR_SKIP();
  events->pointerDown(0, {100, 70});
  events->keyDown(Key::Space);
  engine.frame();
  // What SDL sends when a notification takes the focus: the pointer lifted, then the loss.
  events->pointerUp(0, {100, 70});
  // The lift is queued ahead of the loss but arrives in the same frame. Handling the events
  // strictly one by one would click before the loss was seen.
  events->push(input::FocusEvent{false});
  engine.frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(ui.isPointerDown(0));
  // No key-up was queued for Space; the loss of focus alone releases it.
  EXPECT_FALSE(ui.isKeyHeld("Space"));
}

TEST_F(WindowedRunTest, FocusGoingAndComingIsReportedToTheGame) {
  OPEN_OR_SKIP();
  std::vector<bool> heard;
  focus.listen([&](bool focused) { heard.push_back(focused); });
  events->push(input::FocusEvent{false});
  events->push(input::FocusEvent{false});  // minimised after losing the focus: still one absence
  engine.frame();
  EXPECT_FALSE(focus.focused());
  events->push(input::FocusEvent{true});
  engine.frame();
  // Three events give two calls, and listening does not itself report the current state.
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(WindowedRunTest, ResizeLaysOutForWhatTheWindowDrawsAndQuitEndsTheRun) {
  OPEN_OR_SKIP();
  // A size only asked for (full screen that no window manager granted): the window still
  // draws 400 x 300, and the interface is laid out and hit for that.
  events->push(input::ResizeEvent{{800, 450}});
  // Queued before run(), which has nothing else here to end its loop.
  events->push(input::QuitEvent{});
  EXPECT_EQ(run->run(), 0);
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(ui.screenSize(), Vec2(run->window().drawableSize()));
  // The window's own size is not enough to compare with: both could have wrongly become 800 x 450.
  EXPECT_EQ(ui.screenSize(), Vec2(400, 300));
}

TEST_F(WindowedRunTest, F12SavesWhatIsOnScreenIntoTheScreenshotFolder) {
  OPEN_OR_SKIP();
  engine.frame();
  events->keyDown(Key::F12);
  // Let go between the shots, so that the second F12 is a new press and not a repeat.
  events->keyUp(Key::F12);
  engine.frame();
  events->keyDown(Key::F12);
  engine.frame();
  // Has to come before the checks, which need finished files.
  run->finishScreenshots();
  ASSERT_EQ(run->screenshots().size(), 2u);
  for (const auto& shot : run->screenshots()) {
    EXPECT_TRUE(shot.ok()) << shot.error;
    EXPECT_EQ(fs::path(shot.path).parent_path(), folder);
    const render::Image image = render::Image::loadFile(shot.path);
    EXPECT_EQ(image.width(), 400);
    // The button's rounded rectangle is there, lighter than the black around it.
    const glm::u8vec4 inside = image.pixel(100, 70);
    // This is the centre of the button. In a picture saved upside down the button would span y 210
    // to 250, and this pixel would be black.
    EXPECT_GT(inside.x, 150);
    EXPECT_EQ(image.pixel(300, 250), glm::u8vec4(0, 0, 0, 255));
  }
  EXPECT_NE(run->screenshots()[0].path, run->screenshots()[1].path) << "two in one second do not overwrite";
}

TEST_F(WindowedRunTest, TimedScreenshotIsSavedAndEndsTheRun) {
  options.screenshotAfter = 0.05;  // three frames of the virtual clock
  options.screenshotFile = (folder / "timed.png").string();
  fs::create_directories(folder);
  OPEN_OR_SKIP();
  // No quit is queued: the screenshot itself has to end the loop.
  EXPECT_EQ(run->run(), 0);
  EXPECT_EQ(engine.time().frameCount, 3);
  EXPECT_TRUE(fs::exists(options.screenshotFile));
}

TEST_F(WindowedRunTest, TimedScreenshotThatCannotBeWrittenFailsTheRun) {
  options.screenshotAfter = 0;
  // The missing parent folder makes the write fail even for root, which a permission bit would
  // not.
  options.screenshotFile = "/nonexistent-folder/timed.png";
  OPEN_OR_SKIP();
  EXPECT_EQ(run->run(), 2);
  // A failed shot is still listed, carrying its error.
  ASSERT_EQ(run->screenshots().size(), 1u);
  EXPECT_FALSE(run->screenshots()[0].ok());
}

TEST_F(WindowedRunTest, WithoutADisplayAWindowIsRefusedRatherThanHidden) {
  if (render::SdlGlWindow::displayAvailable()) GTEST_SKIP() << "a display is there to open windows on";
  options.mode = render::WindowMode::Windowed;
  try {
    WindowedRun refused(engine, ui, options, std::make_unique<input::QueuedEventSource>());
    FAIL() << "a window opened with no display";
  } catch (const render::RenderError& e) {
    EXPECT_NE(std::string(e.what()).find("--headless"), std::string::npos) << e.what();
  }
  // A constructor that throws never gets its destructor run, so whatever it had already registered
  // with the engine must be withdrawn some other way.
  EXPECT_EQ(engine.service<render::RenderSystem>(), nullptr) << "nothing of it is left behind";
}

}  // namespace
}  // namespace platform::app
