#pragma once
// The game in a window: an SDL2 window with OpenGL, the engine's frames drawn into it by a
// RenderSystem, and the window's mouse, touches and keys fed to the UI as a finger and a
// keyboard would. OffscreenRendering is its headless twin for screenshots.
//
// What it needs: an Engine set up with its scenes and subsystems (on the steady clock for
// real time: EngineConfig.virtualClock = false) and its UiSystem; platform/render (gl),
// platform/input (sdl).
//
// The window's focus (lost, minimised or hidden, and back) goes to the engine's AppFocus
// service, when there is one, for the game to hear.
//
// Limits: one window per process (SDL has one event queue). Keys of the game reach it only
// through the UI (key shortcuts, the joystick); F11 (full screen) and F12 (screenshot) are
// the window's own.
#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Subsystem.h"
#include "platform/input/EventSource.h"
#include "platform/render/ScreenshotWriter.h"
#include "platform/render/gl/SdlGlWindow.h"

namespace platform {
class Engine;
namespace ui {
class UiSystem;
}
namespace render {
class GlRenderer;
class RenderSystem;
}  // namespace render
}  // namespace platform

namespace platform::app {

struct WindowedRunOptions {
  std::string title = "Commando";
  glm::ivec2 size{1280, 720};
  render::WindowMode mode = render::WindowMode::Windowed;
  // Frames per second at most, for when the display does not pace frames itself; 0: no cap.
  double maxFps = 60;
  // Where F12 saves screenshots; empty: the current folder.
  std::string screenshotDirectory;
  // A screenshot once this many seconds of real time have passed (none when negative),
  // then the run ends unless told otherwise.
  double screenshotAfter = -1;
  std::string screenshotFile;
  bool quitAfterScreenshot = true;
};

class WindowedRun final : private Subsystem {
 public:
  // Opens the window and its renderer; throws render::RenderError with the reason when no
  // OpenGL 3.3 window can be made, or when there is no display to show a window on.
  // `events` replaces SDL's event queue (tests).
  WindowedRun(Engine& engine, ui::UiSystem& ui, WindowedRunOptions options = {},
              std::unique_ptr<input::EventSource> events = nullptr);
  ~WindowedRun() override;
  WindowedRun(const WindowedRun&) = delete;
  WindowedRun& operator=(const WindowedRun&) = delete;

  // Runs frames (through runMainLoop) until the window is closed or the game quits. 0, or 2
  // when the screenshot the options asked for could not be saved. In the browser it never
  // returns: the page drives the frames.
  int run();
  // One frame of the run; false once the game has quit (the screenshots then finished).
  bool frame();

  render::SdlGlWindow& window() { return *window_; }
  render::GlRenderer& renderer() { return *renderer_; }
  render::RenderSystem& renderSystem() { return *renderSystem_; }
  // Screenshots finished so far (F12 and the timed one), in the order they finished.
  const std::vector<render::ScreenshotResult>& screenshots() const { return finished_; }
  // Waits for the screenshots still being written and reports them.
  void finishScreenshots();

 private:
  void beginFrame(Engine&) override;
  void endFrame(Engine&) override;
  void handle(const input::Event& event);
  // The UI and the touches take the window's real drawable size.
  void followDrawable();
  void saveScreenshot(const std::string& path, bool timed);
  void collectScreenshots(bool wait);
  std::string nextScreenshotPath();

  Engine& engine_;
  ui::UiSystem& ui_;
  WindowedRunOptions options_;
  std::unique_ptr<render::SdlGlWindow> window_;
  std::unique_ptr<render::GlRenderer> renderer_;
  std::unique_ptr<render::RenderSystem> renderSystem_;
  std::unique_ptr<input::EventSource> events_;
  std::vector<input::Event> polled_;
  struct Pending {
    std::future<render::ScreenshotResult> result;
    bool timed = false;  // the one the options asked for
  };
  std::vector<Pending> pending_;
  std::vector<render::ScreenshotResult> finished_;
  std::set<std::string> issuedPaths_;  // F12 paths handed out, written or not yet
  bool timedScreenshotTaken_ = false;
  bool timedScreenshotFailed_ = false;
};

}  // namespace platform::app
