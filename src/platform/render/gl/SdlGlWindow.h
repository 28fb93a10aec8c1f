#pragma once
#include "platform/render/Glm.h"
#include "platform/render/gl/GlContext.h"

#include <cstdint>
#include <string>

struct SDL_Window;

namespace platform::render {

enum class WindowMode {
  Windowed,
  Fullscreen,  // the desktop's resolution, no mode switch
  // No visible window: SDL's offscreen video driver over EGL (Mesa's software renderer on a
  // machine without a GPU). Screenshots and pixel tests work without any display.
  Offscreen,
};

struct WindowOptions {
  std::string title = "Commando";
  glm::ivec2 size{1280, 720};
  WindowMode mode = WindowMode::Windowed;
  bool resizable = true;
  bool vsync = true;
};

// An SDL2 window with an OpenGL 3.3 core context, current on the creating thread. Any number
// may live in one process; SDL's video system is started with the first and stopped with the
// last. Construction throws RenderError with SDL's reason when no such window can be made.
class SdlGlWindow final : public GlContext {
 public:
  explicit SdlGlWindow(const WindowOptions& options = {});
  ~SdlGlWindow() override;
  SdlGlWindow(const SdlGlWindow&) = delete;
  SdlGlWindow& operator=(const SdlGlWindow&) = delete;

  // True when a window system is there to show windows on: DISPLAY or WAYLAND_DISPLAY is set
  // and SDL's video starts with a driver that shows windows. Never true for offscreen.
  static bool displayAvailable();

  void makeCurrent() override;
  void swapBuffers() override;
  glm::ivec2 drawableSize() const override;
  bool shown() const override { return !offscreen_; }

  glm::ivec2 windowSize() const;  // window points, the unit of SDL's mouse positions
  std::uint32_t windowId() const;
  bool offscreen() const { return offscreen_; }
  bool fullscreen() const;
  // False, changing nothing, when the window system refuses.
  bool setFullscreen(bool on);
  void setTitle(const std::string& title);
  // The SDL video driver in use: "x11", "wayland", "offscreen", ...
  std::string videoDriver() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool x11_ = false;         // on X with GLX: the server is asked for the window's size
  bool offscreen_ = false;
};

}  // namespace platform::render
