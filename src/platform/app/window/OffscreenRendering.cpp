/*
 * Sets up drawing with no visible window and runs a RenderSystem on the first renderer that can be
 * made: OpenGL on an EGL context, OpenGL on an offscreen SDL window, or a null renderer. The
 * reason for ending on the null renderer is kept and returned by later screenshot requests.
 */
#include "platform/app/window/OffscreenRendering.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderError.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/EglOffscreenContext.h"
#include "platform/render/gl/SdlGlWindow.h"
#include "platform/render/null/NullRenderer.h"
#include "platform/ui/UiSystem.h"

namespace platform::app {

OffscreenRendering::OffscreenRendering(Engine& engine, OffscreenOptions options) {
  glm::ivec2 size = options.size;
  // One non-positive side discards both: 800 by 0 becomes the UI's screen size, or 1280 by 720
  // without a UI service.
  if (size.x <= 0 || size.y <= 0) {
    const ui::UiSystem* ui = engine.service<ui::UiSystem>();
    size = ui ? glm::ivec2(ui->screenSize()) : glm::ivec2(1280, 720);
  }
  try {
#ifndef __EMSCRIPTEN__
    // A context with no window where EGL offers one; an offscreen SDL window where not.
    try {
      surfaceless_ = std::make_unique<render::EglOffscreenContext>(size);
      gl_ = std::make_unique<render::GlRenderer>(*surfaceless_);
    } catch (const render::RenderError& e) {
      // The renderer was built on the context, so it goes first; an empty gl_ also sends control
      // to the SDL attempt below.
      gl_.reset();
      surfaceless_.reset();
      engine.log().debug(std::string("offscreen drawing through an SDL window: ") + e.what());
    }
#endif
    if (!gl_) {
      render::WindowOptions window;
      window.title = "Commando (offscreen)";
      window.size = size;
      window.mode = render::WindowMode::Offscreen;
      window.resizable = false;
      window_ = std::make_unique<render::SdlGlWindow>(window);
      gl_ = std::make_unique<render::GlRenderer>(*window_);
    }
  } catch (const render::RenderError& e) {
    gl_.reset();
    window_.reset();
    fallbackReason_ = e.what();
    null_ = std::make_unique<render::NullRenderer>(size);
    engine.log().warn("no offscreen rendering, so no screenshots: " + fallbackReason_);
  }
  // By now either gl_ or null_ is set, which renderer() relies on when it dereferences null_
  // without a check.
  renderSystem_ = std::make_unique<render::RenderSystem>(engine, renderer());
  renderSystem_->setDrawEachFrame(options.drawEachFrame);
}

OffscreenRendering::~OffscreenRendering() {
  // The render system holds on to the renderer, so it goes first; screenshots are flushed while
  // the renderer and its context still exist.
  renderSystem_.reset();
  if (gl_) gl_->flushScreenshots();
}

render::Renderer& OffscreenRendering::renderer() {
  if (gl_) return *gl_;
  return *null_;
}

std::string OffscreenRendering::screenshot(const std::string& path) {
  if (!hasPixels()) return "cannot save screenshot '" + path + "': no offscreen rendering here (" + fallbackReason_ + ")";
  return renderSystem_->screenshot(path);
}

}  // namespace platform::app
