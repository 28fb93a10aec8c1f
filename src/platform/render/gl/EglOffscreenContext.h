#pragma once
#include "platform/render/gl/GlContext.h"

namespace platform::render {

// An OpenGL 3.3 core context with no window and no surface (EGL's surfaceless platform; on a
// machine without a GPU, Mesa's software renderer): the renderer keeps every frame in its own
// framebuffer. Cheaper to start than an offscreen SDL window, which loads SDL with its sound
// and window-system libraries and gives the context a window-sized surface nothing reads.
// Throws RenderError where EGL, its surfaceless platform or a 3.3 core context is missing.
class EglOffscreenContext final : public GlContext {
 public:
  explicit EglOffscreenContext(glm::ivec2 size);
  ~EglOffscreenContext() override;
  EglOffscreenContext(const EglOffscreenContext&) = delete;
  EglOffscreenContext& operator=(const EglOffscreenContext&) = delete;

  void makeCurrent() override;
  void swapBuffers() override {}
  bool shown() const override { return false; }
  glm::ivec2 drawableSize() const override { return size_; }

 private:
  void* display_ = nullptr;
  void* context_ = nullptr;
  glm::ivec2 size_;
};

}  // namespace platform::render
