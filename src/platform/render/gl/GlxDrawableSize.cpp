// The size of the X window the current GLX context draws into, asked of the X server. SDL
// keeps a size of its own, which it sets at once when it asks for full screen, taking for
// granted that a window manager will grow the window: without one (a bare X server, a kiosk)
// nothing does, and SDL's size is the screen's while the window is not.
// Kept apart: the X headers define words (None, Bool, Status) the rest of the code uses.
// Where there is no GLX (the browser), there is nothing to ask and SDL's size stands.
#if __has_include(<epoxy/glx.h>) && !defined(__EMSCRIPTEN__)
#define COMMANDO_HAS_GLX 1
#include <epoxy/glx.h>
#endif

#include <glm/vec2.hpp>
#include <optional>

namespace platform::render {

std::optional<glm::ivec2> glxDrawableSize() {
#ifndef COMMANDO_HAS_GLX
  return std::nullopt;
#else
  Display* display = glXGetCurrentDisplay();
  const GLXDrawable drawable = glXGetCurrentDrawable();
  if (!display || !drawable) return std::nullopt;
  unsigned width = 0, height = 0;
  glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
  glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
  if (width == 0 || height == 0) return std::nullopt;
  return glm::ivec2(static_cast<int>(width), static_cast<int>(height));
#endif
}

}  // namespace platform::render
