#include "platform/render/gl/SdlGlWindow.h"

#include "platform/render/RenderError.h"

#include "platform/sdl/SdlLibrary.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace platform::render {
namespace {

// SDL can start with a driver that puts nothing on a screen, so a successful start alone proves no
// display. Null means that no driver is running.
bool showsWindows(const char* driver) {
  if (!driver) return false;
  const std::string_view name(driver);
  return name != "offscreen" && name != "dummy" && name != "evdev";
}

// A variable that exists but is empty counts as unset.
bool set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// Starts SDL's video (counted: each call is matched by one SDL_QuitSubSystem). For an
// offscreen window the offscreen driver is chosen unless video already runs, in which case a
// hidden window of the running driver does the same job.
void startVideo(bool offscreen) {
  if (const std::string why = sdl::loadError(); !why.empty()) throw RenderError(why);
#ifdef __EMSCRIPTEN__
  // The page has one driver, over its canvas; an offscreen window draws into the renderer's
  // own framebuffer there and never shows.
  const bool chooseOffscreen = false;
  (void)offscreen;
#else
  const bool chooseOffscreen = offscreen && sdl::api().WasInit(SDL_INIT_VIDEO) == 0;
#endif
  if (chooseOffscreen) sdl::api().SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  const int result = sdl::api().InitSubSystem(SDL_INIT_VIDEO);
  if (chooseOffscreen) sdl::api().ResetHint(SDL_HINT_VIDEODRIVER);
  if (result != 0) throw RenderError(std::string("cannot start SDL video: ") + sdl::api().GetError());
}

}  // namespace

bool SdlGlWindow::displayAvailable() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) return false;
  if (!sdl::loadError().empty()) return false;
  if (sdl::api().InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const bool available = showsWindows(sdl::api().GetCurrentVideoDriver());
  sdl::api().QuitSubSystem(SDL_INIT_VIDEO);
  return available;
}

SdlGlWindow::SdlGlWindow(const WindowOptions& options) {
  const bool offscreen = options.mode == WindowMode::Offscreen;
  startVideo(offscreen);
  offscreen_ = offscreen;

#ifdef __EMSCRIPTEN__
  // OpenGL ES 3.0 is WebGL 2 in the page.
  sdl::api().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  sdl::api().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  sdl::api().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  sdl::api().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  sdl::api().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  sdl::api().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  sdl::api().GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
  sdl::api().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Frames are drawn into the renderer's own framebuffer, which has the depth buffer.
  sdl::api().GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.mode == WindowMode::Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (offscreen) flags |= SDL_WINDOW_HIDDEN;
  window_ = sdl::api().CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.size.x, options.size.y, flags);
  if (!window_) {
    const std::string reason = sdl::api().GetError();
    sdl::api().QuitSubSystem(SDL_INIT_VIDEO);
    throw RenderError("cannot create a " + std::to_string(options.size.x) + "x" +
                      std::to_string(options.size.y) + " window: " + reason);
  }
  context_ = sdl::api().GL_CreateContext(window_);
  // SDL draws through GLX on X unless told to use EGL.
  const char* egl = std::getenv("SDL_VIDEO_X11_FORCE_EGL");
  x11_ = context_ && videoDriver() == "x11" && !(egl && *egl && std::string_view(egl) != "0");
  if (!context_) {
    const std::string reason = sdl::api().GetError();
    sdl::api().DestroyWindow(window_);
    sdl::api().QuitSubSystem(SDL_INIT_VIDEO);
    throw RenderError("cannot create an OpenGL 3.3 core context: " + reason);
  }
  // Vsync where the window system offers it; an offscreen window has nothing to wait for.
  sdl::api().GL_SetSwapInterval(options.vsync && !offscreen ? 1 : 0);
}

SdlGlWindow::~SdlGlWindow() {
  sdl::api().GL_DeleteContext(context_);
  sdl::api().DestroyWindow(window_);
  sdl::api().QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlGlWindow::makeCurrent() {
  if (sdl::api().GL_GetCurrentContext() != context_) sdl::api().GL_MakeCurrent(window_, context_);
}

void SdlGlWindow::swapBuffers() { sdl::api().GL_SwapWindow(window_); }

std::optional<glm::ivec2> glxDrawableSize();  // GlxDrawableSize.cpp

glm::ivec2 SdlGlWindow::drawableSize() const {
  glm::ivec2 size{0};
  sdl::api().GL_GetDrawableSize(window_, &size.x, &size.y);
  // On X the server knows the window's real size; SDL's may be one it only asked for (full
  // screen without a window manager to grant it). Everything laid out, drawn and hit follows
  // what the window really is.
  if (x11_ && sdl::api().GL_GetCurrentContext() == context_)
    if (const auto real = glxDrawableSize()) size = *real;
  return size;
}

glm::ivec2 SdlGlWindow::windowSize() const {
  glm::ivec2 size{0};
  sdl::api().GetWindowSize(window_, &size.x, &size.y);
  return size;
}

std::uint32_t SdlGlWindow::windowId() const { return sdl::api().GetWindowID(window_); }

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this one test covers
// both kinds.
bool SdlGlWindow::fullscreen() const { return (sdl::api().GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

bool SdlGlWindow::setFullscreen(bool on) {
  return sdl::api().SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

void SdlGlWindow::setTitle(const std::string& title) { sdl::api().SetWindowTitle(window_, title.c_str()); }

std::string SdlGlWindow::videoDriver() const {
  // SDL gives null when no driver is running, and a std::string must not be built from null.
  const char* driver = sdl::api().GetCurrentVideoDriver();
  return driver ? driver : "";
}

}  // namespace platform::render
