#pragma once
#include <memory>
#include <string>

#include "platform/render/Glm.h"

namespace platform {
class Engine;
namespace render {
class EglOffscreenContext;
class GlRenderer;
class NullRenderer;
class Renderer;
class RenderSystem;
class SdlGlWindow;
}  // namespace render
}  // namespace platform

namespace platform::app {

struct OffscreenOptions {
  // Pixels of the picture; 0 x 0 takes the UI's screen size (else 1280 x 720), so the
  // picture shows the UI as it was laid out.
  glm::ivec2 size{0, 0};
  // Off (the default), nothing is drawn until a screenshot asks: headless runs stay fast.
  bool drawEachFrame = false;
};

// Rendering with no display, for screenshots of headless runs: an OpenGL context with no
// window (EGL's surfaceless platform), else an offscreen SDL window (SDL's offscreen driver
// over EGL; Mesa's software renderer on a machine without a GPU), and a RenderSystem on it. Where no such context can be made it falls back to the null
// renderer, says why in one warning, and screenshots report that reason.
class OffscreenRendering {
 public:
  explicit OffscreenRendering(Engine& engine, OffscreenOptions options = {});
  ~OffscreenRendering();
  OffscreenRendering(const OffscreenRendering&) = delete;
  OffscreenRendering& operator=(const OffscreenRendering&) = delete;

  // True when frames have pixels (OpenGL works here).
  bool hasPixels() const { return fallbackReason_.empty(); }
  // Why there is no OpenGL, "" when there is.
  const std::string& fallbackReason() const { return fallbackReason_; }

  render::Renderer& renderer();
  render::RenderSystem& renderSystem() { return *renderSystem_; }

  // Draws the scene as it is now and writes it to `path` as PNG: "" on success, else why not.
  std::string screenshot(const std::string& path);

 private:
  std::unique_ptr<render::EglOffscreenContext> surfaceless_;
  std::unique_ptr<render::SdlGlWindow> window_;
  std::unique_ptr<render::GlRenderer> gl_;
  std::unique_ptr<render::NullRenderer> null_;
  std::unique_ptr<render::RenderSystem> renderSystem_;
  std::string fallbackReason_;
};

}  // namespace platform::app
