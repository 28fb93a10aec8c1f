/*
 * Makes an OpenGL 3.3 core context that draws without a window or surface. The constructor works
 * through loader, extensions, display, API and context in that order and throws RenderError at the
 * first step that fails. The handles it stores are what makeCurrent and the destructor work from.
 * In a browser build the constructor does nothing but throw.
 */
#include "platform/render/gl/EglOffscreenContext.h"

#include "platform/render/RenderError.h"

#ifdef __EMSCRIPTEN__

namespace platform::render {

// The page draws on its canvas: there is no EGL to ask.
EglOffscreenContext::EglOffscreenContext(glm::ivec2 size) : size_(size) {
  throw RenderError("EGL: not in the browser");
}
EglOffscreenContext::~EglOffscreenContext() = default;
void EglOffscreenContext::makeCurrent() {}

}  // namespace platform::render

#else

#include <dlfcn.h>
#include <epoxy/egl.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace platform::render {
namespace {

// Compares whole space-separated names, so a name that is merely the start of a longer one does
// not count as found. A null list, which eglQueryString returns on failure, counts as having no
// extensions.
bool hasExtension(const char* list, std::string_view name) {
  if (!list) return false;
  for (std::string_view rest(list); !rest.empty();) {
    const auto end = rest.find(' ');
    if (rest.substr(0, end) == name) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

// eglGetError also resets the error, so this must run straight after the failed call, before
// another EGL call replaces the code.
std::string eglError(const char* what) {
  return std::string("EGL: ") + what + " failed (error 0x" + [] {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", unsigned(eglGetError()));
    return std::string(hex);
  }() + ")";
}

}  // namespace

EglOffscreenContext::EglOffscreenContext(glm::ivec2 size) : size_(glm::max(size, glm::ivec2(1))) {
  // libepoxy ends the process when it cannot load EGL; ask the loader first.
  if (!dlopen("libEGL.so.1", RTLD_LAZY | RTLD_GLOBAL)) throw RenderError("EGL: libEGL.so.1 is not installed");
  if (!hasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless"))
    throw RenderError("EGL: no surfaceless platform");
  EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
    throw RenderError(eglError("starting the surfaceless display"));
  // The display is one for the whole process and stays started: terminating it would end every
  // other context made on it.
  auto fail = [](const std::string& why) { throw RenderError(why); };
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  // The first extension allows making a context current with no surfaces, the second allows
  // creating it with EGL_NO_CONFIG_KHR; both are relied on below.
  if (!hasExtension(extensions, "EGL_KHR_surfaceless_context") || !hasExtension(extensions, "EGL_KHR_no_config_context"))
    fail("EGL: contexts without a surface are not offered");
  if (!eglBindAPI(EGL_OPENGL_API)) fail(eglError("choosing OpenGL"));
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_CONTEXT_OPENGL_FORWARD_COMPATIBLE, EGL_TRUE, EGL_NONE};
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) fail(eglError("making an OpenGL 3.3 core context"));
  display_ = display;
  context_ = context;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    // The message is built before the context is destroyed, since that call would overwrite the
    // error code. The destructor does not run when a constructor throws, so the context has to be
    // released here.
    const std::string why = eglError("making the context current");
    eglDestroyContext(display, context);
    fail(why);
  }
}

EglOffscreenContext::~EglOffscreenContext() {
  // A context that is still current is only marked for deletion, so it is let go first.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
}

void EglOffscreenContext::makeCurrent() {
  if (eglGetCurrentContext() != context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

}  // namespace platform::render

#endif
