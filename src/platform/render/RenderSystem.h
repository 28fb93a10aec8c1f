#pragma once
// The engine's side of rendering: each frame, what the scene's components say (the main
// Camera, MeshRenderers, Lights, RenderSettings) and what the UI draws become one Frame of a
// Renderer, which is then presented. Constructing it joins the engine's frame (its render
// hook) and makes it engine.service<render::RenderSystem>(); it leaves both when destroyed.
//
// What it needs: the engine core, a Renderer (gl/ in a window or offscreen, null/ headless),
// platform/ui for the overlay, platform/physics for terrain heights.
//
// Limits: main thread only; one per engine. One camera per frame, one sun, the renderer's
// own limit on local lights; no cast shadows (BlobShadow patches instead). Meshes are procedural (MeshRenderer lists them)
// and live as long as the RenderSystem. UI sprites are procedural looks chosen by name.
#include "platform/engine/Handle.h"
#include "platform/engine/Subsystem.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiPainter.h"
#include "platform/render/components/Camera.h"
#include "platform/ui/DrawItem.h"

#include <future>
#include <string>
#include <vector>

namespace platform {
class Engine;
class Light;
class MeshRenderer;
class RenderSettings;
}  // namespace platform

namespace platform::render {

// Scene components and server types share names (Camera, Light); here the components are
// spelled platform::Camera and platform::Light.
class RenderSystem final : public Subsystem {
 public:
  RenderSystem(Engine& engine, Renderer& renderer);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  Engine& engine() const { return engine_; }
  Renderer& renderer() const { return renderer_; }

  // On (the default), every engine frame is drawn. Off, frames are drawn only by drawNow():
  // headless runs that want a picture now and then, not the cost of every frame.
  void setDrawEachFrame(bool on) { drawEachFrame_ = on; }
  bool drawEachFrame() const { return drawEachFrame_; }
  // Fills a frame from the scene as it is now and presents it.
  void drawNow();

  // Draws the scene as it is now and writes it to `path` as PNG, waiting until the file is
  // there: "" on success, else why not (the null renderer has no pixels; a folder that
  // cannot be written).
  std::string screenshot(const std::string& path);
  // Writes the last presented frame on the renderer's worker thread, without waiting.
  std::future<ScreenshotResult> saveScreenshot(const std::string& path) { return renderer_.saveScreenshot(path); }

  // The camera the last frame was drawn from (null when the scene had none).
  platform::Camera* lastCamera() const { return lastCamera_.get(); }
  std::size_t meshRendererCount() const { return renderers_.size(); }
  MeshLibrary& meshes() { return meshes_; }
  SpriteLibrary& sprites() { return painter_.sprites(); }

  void render(Engine&) override;

 private:
  friend class platform::MeshRenderer;
  friend class platform::Light;
  friend class platform::RenderSettings;
  void add(MeshRenderer& renderer);
  void remove(MeshRenderer& renderer);
  void add(platform::Light& light);
  void remove(platform::Light& light);
  void add(RenderSettings& settings);
  void remove(RenderSettings& settings);
  void fillFrame();

  Engine& engine_;
  Renderer& renderer_;
  MeshLibrary meshes_;
  UiPainter painter_;
  bool drawEachFrame_ = true;
  std::vector<MeshRenderer*> renderers_;
  std::vector<platform::Light*> lights_;            // in the order they were switched on
  std::vector<RenderSettings*> settings_;  // likewise; the first counts
  std::vector<ui::DrawItem> uiItems_;
  Ref<platform::Camera> lastCamera_;
};

}  // namespace platform::render
