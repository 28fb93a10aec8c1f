/*
 * Runs the engine's frames in a window and turns window input into UI calls. The constructor
 * registers the object as an engine subsystem, so the hooks beginFrame, which polls and dispatches
 * input, and endFrame, which takes the timed screenshot, work on the same window and renderer.
 * Screenshots are futures: saveScreenshot queues them in pending_, collectScreenshots moves the
 * results to finished_, and finishScreenshots empties the queue on quit and on destruction.
 */
#include "platform/app/window/WindowedRun.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/app/AppFocus.h"
#include "platform/app/MainLoop.h"
#include "platform/engine/Engine.h"
#include "platform/input/sdl/SdlEventSource.h"
#include "platform/render/RenderError.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/ui/UiSystem.h"

namespace platform::app {
namespace {

// Unknown tells handle to drop the event. Left has an entry here, but handle sends left presses
// and releases down the pointer path instead.
input::Key mouseKey(input::MouseButton button) {
  switch (button) {
    case input::MouseButton::Left: return input::Key::MouseLeft;
    case input::MouseButton::Right: return input::Key::MouseRight;
    case input::MouseButton::Middle: return input::Key::MouseMiddle;
    case input::MouseButton::Back: return input::Key::MouseBack;
    case input::MouseButton::Forward: return input::Key::MouseForward;
    case input::MouseButton::None: break;
  }
  return input::Key::Unknown;
}

}  // namespace

WindowedRun::WindowedRun(Engine& engine, ui::UiSystem& ui, WindowedRunOptions options,
                         std::unique_ptr<input::EventSource> events)
    : engine_(engine), ui_(ui), options_(std::move(options)) {
  // Without a display SDL would quietly fall back to its offscreen driver: a game running
  // with nothing to see.
  if (options_.mode != render::WindowMode::Offscreen && !render::SdlGlWindow::displayAvailable())
    throw render::RenderError("no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset or unusable); "
                              "run with --headless");
  render::WindowOptions window;
  window.title = options_.title;
  window.size = options_.size;
  window.mode = options_.mode;
  window.resizable = true;
  // Each object is built on the one before it. The members are declared in the same order, so they
  // are destroyed in reverse and the window outlives its renderer.
  window_ = std::make_unique<render::SdlGlWindow>(window);
  renderer_ = std::make_unique<render::GlRenderer>(*window_);
  renderSystem_ = std::make_unique<render::RenderSystem>(engine_, *renderer_);
  if (events) {
    events_ = std::move(events);
  } else {
    // Only the SDL source is told the drawable size, here and in followDrawable; a source passed
    // in by the caller is used as it is.
    auto sdl = std::make_unique<input::SdlEventSource>();
    sdl->setScreenSize(window_->drawableSize());
    events_ = std::move(sdl);
  }
  ui_.setScreenSize(Vec2(window_->drawableSize()));
  // Registration waits until the members the hooks use exist. If a step above throws, the
  // destructor does not run, so the engine must not yet hold this pointer.
  engine_.addSubsystem(this);
  if (engine_.clock().isVirtual())
    engine_.log().warn("the window runs on the virtual clock: game time follows frames, not the wall clock");
}

WindowedRun::~WindowedRun() {
  // Leaves the engine first so that no hook runs during teardown, then finishes the screenshots
  // while the renderer, a member, is still alive.
  engine_.removeSubsystem(this);
  finishScreenshots();
}

int WindowedRun::run() {
  runMainLoop([this] { return frame(); }, options_.maxFps);
  // Only a failed timed screenshot changes the result; a failed F12 one is just logged and kept in
  // finished_.
  return timedScreenshotFailed_ ? 2 : 0;
}

bool WindowedRun::frame() {
  engine_.frame();
  // Quit is tested after the whole engine frame, so a request made during that frame still lets it
  // complete, and screenshots it queued are waited for below.
  if (!engine_.quitRequested()) return true;
  finishScreenshots();
  return false;
}

void WindowedRun::beginFrame(Engine&) {
  polled_.clear();
  events_->poll(polled_);
  for (std::size_t i = 0; i < polled_.size(); ++i) {
    // Just before a loss of focus the event source lifts every pointer; those are cancelled
    // below rather than delivered, so a finger cut off by a notification clicks nothing.
    if (const auto* p = std::get_if<input::PointerEvent>(&polled_[i]); p && p->phase == input::PointerPhase::Up) {
      // Looks past the whole run of lifts to what follows it. For Up, Up, focus lost, j stops at 2
      // and i becomes 1, so the loop's increment lands on the focus event. For Up, Up, Move, or
      // when the run ends the batch, each lift is delivered as usual.
      std::size_t j = i;
      while (j < polled_.size() && std::holds_alternative<input::PointerEvent>(polled_[j]) &&
             std::get<input::PointerEvent>(polled_[j]).phase == input::PointerPhase::Up)
        ++j;
      if (j < polled_.size()) {
        if (const auto* f = std::get_if<input::FocusEvent>(&polled_[j]); f && !f->focused) {
          i = j - 1;
          continue;
        }
      }
    }
    handle(polled_[i]);
  }
}

void WindowedRun::handle(const input::Event& event) {
  if (const auto* p = std::get_if<input::PointerEvent>(&event)) {
    // The mouse's left button is a finger; its other buttons are keys of the key map.
    if (p->isMouse() && p->phase != input::PointerPhase::Move && p->button != input::MouseButton::Left) {
      const input::Key key = mouseKey(p->button);
      if (key == input::Key::Unknown) return;
      if (p->phase == input::PointerPhase::Down)
        ui_.keyDown(input::keyName(key));
      else
        ui_.keyUp(input::keyName(key));
      return;
    }
    switch (p->phase) {
      case input::PointerPhase::Down: ui_.pointerDown(p->pointer, p->position); break;
      case input::PointerPhase::Move: ui_.pointerMove(p->pointer, p->position); break;
      case input::PointerPhase::Up: ui_.pointerUp(p->pointer, p->position); break;
      case input::PointerPhase::Cancel: ui_.cancelPointer(p->pointer); break;
    }
  } else if (const auto* k = std::get_if<input::KeyEvent>(&event)) {
    // A held key counts as one press; without this, holding F11 would keep toggling full screen.
    if (k->repeat) return;
    if (k->key == input::Key::F11) {
      if (k->down && !window_->setFullscreen(!window_->fullscreen()))
        engine_.log().warn("the window system refused to switch full screen");
      // Runs whether or not the switch was granted, so the UI matches whatever size the window now
      // has. The release of F11 or F12 is swallowed too.
      if (k->down) followDrawable();
    } else if (k->key == input::Key::F12) {
      if (k->down) saveScreenshot(nextScreenshotPath(), false);
    } else if (k->down) {
      ui_.keyDown(input::keyName(k->key));
    } else {
      ui_.keyUp(input::keyName(k->key));
    }
  } else if (std::holds_alternative<input::ResizeEvent>(event)) {
    // The size the event names may be one only asked for (full screen with no window manager
    // to grant it): the window's own drawable size decides.
    followDrawable();
  } else if (const auto* f = std::get_if<input::FocusEvent>(&event)) {
    if (!f->focused) {
      // Lifts and key releases may not arrive once focus is gone, so everything held is let go
      // here. This also covers the lifts that beginFrame skipped. Regaining focus is only
      // reported.
      ui_.cancelAllPointers();
      ui_.releaseAllKeys();
    }
    if (auto* focus = engine_.service<AppFocus>()) focus->report(f->focused);
  } else if (std::holds_alternative<input::QuitEvent>(event)) {
    engine_.requestQuit();
  }
}

void WindowedRun::followDrawable() {
  const glm::ivec2 size = window_->drawableSize();
  // A window with no area leaves the UI at its last usable size.
  if (size.x <= 0 || size.y <= 0) return;
  ui_.setScreenSize(Vec2(size));
  if (auto* sdl = dynamic_cast<input::SdlEventSource*>(events_.get())) sdl->setScreenSize(size);
}

void WindowedRun::endFrame(Engine&) {
  if (options_.screenshotAfter >= 0 && !timedScreenshotTaken_ &&
      engine_.time().realtimeSinceStartup >= options_.screenshotAfter) {
    // Set before saving, so there is a single attempt even if it fails.
    timedScreenshotTaken_ = true;
    saveScreenshot(options_.screenshotFile, true);
    if (options_.quitAfterScreenshot) engine_.requestQuit();
  }
  // Polls without blocking, so a slow write does not hold up the frame.
  collectScreenshots(false);
}

void WindowedRun::saveScreenshot(const std::string& path, bool timed) {
  // The frame on screen now: F12 is read at the start of the frame after it was drawn.
  pending_.push_back({renderSystem_->saveScreenshot(path), timed});
}

void WindowedRun::collectScreenshots(bool wait) {
  for (auto it = pending_.begin(); it != pending_.end();) {
    // A zero wait only asks whether the result is there. Unready entries stay queued while later
    // ones are collected, so B can reach finished_ before A. With wait set, get() below blocks
    // instead.
    if (!wait && it->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    // get() can be called once per future, so the entry must be erased in this same pass.
    render::ScreenshotResult result = it->result.get();
    if (result.ok()) {
      std::fprintf(stderr, "screenshot saved to %s\n", result.path.c_str());
      engine_.events().emit("screenshot", {{"path", result.path}});
    } else {
      engine_.log().warn(result.error);
      if (it->timed) timedScreenshotFailed_ = true;
    }
    finished_.push_back(std::move(result));
    it = pending_.erase(it);
  }
}

void WindowedRun::finishScreenshots() {
  // Flushes before the blocking collection. A second call, as when the destructor follows a quit,
  // finds pending_ already empty.
  renderer_->flushScreenshots();
  collectScreenshots(true);
}

std::string WindowedRun::nextScreenshotPath() {
  namespace fs = std::filesystem;
  const fs::path folder = options_.screenshotDirectory.empty() ? fs::current_path() : fs::path(options_.screenshotDirectory);
  // The error_code overload keeps a folder that cannot be created from throwing in the middle of
  // input handling.
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // Several in one second get a number each rather than overwriting each other.
  fs::path path = folder / ("commando-" + std::string(stamp) + ".png");
  // Files are written later, so exists() alone would miss a path just handed out; issuedPaths_
  // covers that gap. The second picture in one second ends in "-2", the third in "-3".
  for (int n = 2; fs::exists(path, ignored) || issuedPaths_.contains(path.string()); ++n)
    path = folder / ("commando-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
  issuedPaths_.insert(path.string());
  return path.string();
}

}  // namespace platform::app
