#pragma once
#include "platform/render/Glm.h"

namespace platform::render {

// What GlRenderer needs from whoever owns the OpenGL 3.3 core context: an SDL window
// (SdlGlWindow), or anything else that can make a context current and show a frame. It must
// outlive the renderer.
class GlContext {
 public:
  virtual ~GlContext() = default;
  virtual void makeCurrent() = 0;
  virtual void swapBuffers() = 0;
  // False where nobody can see the surface (an offscreen window): the renderer then keeps
  // each frame in its own framebuffer, for readPixels(), and never copies it out.
  virtual bool shown() const { return true; }
  // Pixels of the surface frames are shown on (not window points on high-density screens).
  virtual glm::ivec2 drawableSize() const = 0;
};

}  // namespace platform::render
