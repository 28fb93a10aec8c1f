#pragma once

// Rendering: draws one frame at a time from plain data the engine fills in. A frame is a
// camera, a sun, point and spot lights, mesh draw items with materials, and a 2D overlay for
// the UI drawn on top in screen pixels. Meshes and textures are uploaded once and named by
// handles; fonts and text layout live on the CPU (Font, layoutText) so UI code works with
// no GPU at all.
//
// What it needs: glm; stb for images and fonts. Backends: null/ (draws nothing, counts
// everything: headless runs and tests, and the template for a new backend) and gl/ (OpenGL
// 3.3 core through libepoxy, in an SDL2 window or offscreen over EGL).
//
// Limits: main thread only. Simple lit shading (sky/ground ambient, a sun, up to
// GlRenderer::maxLights point and spot lights per frame, linear fog); no shadows, no
// textured meshes. One camera per frame. Screenshots are written on a worker thread.

#include "platform/render/Frame.h"
#include "platform/render/FrameStats.h"
#include "platform/render/Image.h"
#include "platform/render/MeshData.h"
#include "platform/render/ResourceId.h"
#include "platform/render/ScreenshotWriter.h"

#include <cstdint>
#include <future>
#include <string>
#include <string_view>

namespace platform::render {

// Pixels read back from the renderer, or why there are none.
struct PixelReadback {
  Image image;
  std::string error;
  bool ok() const { return error.empty(); }
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  virtual std::string_view backendName() const = 0;

  // --- Resources. Bad input throws RenderError and leaves the renderer as it was. ---
  virtual MeshId createMesh(const MeshData& mesh) = 0;
  virtual void destroyMesh(MeshId mesh) = 0;  // unknown handles are ignored
  virtual bool hasMesh(MeshId mesh) const = 0;
  virtual TextureId createTexture(const Image& image) = 0;
  virtual void updateTexture(TextureId texture, const Image& image) = 0;
  virtual void destroyTexture(TextureId texture) = 0;
  virtual bool hasTexture(TextureId texture) const = 0;

  // Size of what is drawn into, in pixels; the UI canvas scales to it.
  virtual glm::ivec2 screenSize() const = 0;

  // --- The frame. Fill frame(), then present(). ---
  Frame& frame() { return frame_; }
  const Frame& frame() const { return frame_; }
  // Draws the frame, shows it, and empties the frame's lists for the next one. Draw items
  // naming a missing mesh are skipped and counted, never fatal.
  void present();
  const FrameStats& lastFrameStats() const { return stats_; }
  std::uint64_t framesPresented() const { return stats_.frame; }

  // The last presented frame as RGBA, top row first, fully opaque.
  virtual PixelReadback readPixels() = 0;
  // Reads the last presented frame now and writes it as PNG on a worker thread; the future
  // tells when the file is there or why it is not.
  std::future<ScreenshotResult> saveScreenshot(const std::string& path);
  // Blocks until every screenshot asked for so far is written (before exiting, in tests).
  void flushScreenshots() { screenshots_.flush(); }

 protected:
  Renderer() = default;

  // What a backend provides: draw `frame` and show it, counting what it did (the base
  // fills in the frame number and the overlay command count).
  virtual FrameStats drawFrame(const Frame& frame) = 0;

  // Checks shared by all backends; each throws RenderError with the reason.
  static void checkMesh(const MeshData& mesh);
  static void checkImage(const Image& image);
  MeshId nextMeshId() { return MeshId{++lastMeshId_}; }
  TextureId nextTextureId() { return TextureId{++lastTextureId_}; }

 private:
  Frame frame_;
  FrameStats stats_;
  std::uint32_t lastMeshId_ = 0;
  std::uint32_t lastTextureId_ = 0;
  ScreenshotWriter screenshots_;
};

}  // namespace platform::render
