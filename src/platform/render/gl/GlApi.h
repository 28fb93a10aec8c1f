#pragma once
// Backend-private: the OpenGL functions of the platform. On the desktop libepoxy loads them
// from the OpenGL 3.3 core driver; in the browser they are emscripten's WebGL 2 bindings
// (OpenGL ES 3.0). Code under render/gl uses only what both offer.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace platform::render {

// Empty when the current context can run the renderer, else why not.
inline std::string glContextProblem() {
#ifdef __EMSCRIPTEN__
  return {};  // the page asks for WebGL 2 and stops before the game when it gets none
#else
  if (epoxy_is_desktop_gl() && epoxy_gl_version() >= 33) return {};
  return "OpenGL 3.3 core is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
         std::to_string(epoxy_gl_version() % 10);
#endif
}

}  // namespace platform::render
