#pragma once
#include "platform/render/Renderer.h"
#include "platform/render/gl/GlContext.h"

#include <memory>
#include <string>

namespace platform::render {

// OpenGL 3.3 core renderer, functions loaded through libepoxy. Frames are drawn into an
// offscreen framebuffer of the context's drawable size and then copied to the screen (where
// there is one to see: not for an offscreen window), so readPixels() and screenshots see the
// last presented frame whatever the window system does with its buffers. Lit meshes use one shader program, the overlay another. The context must
// be current on this thread and outlive the renderer; construction throws RenderError when
// it is not OpenGL 3.3 core or better.
class GlRenderer final : public Renderer {
 public:
  static constexpr int maxLights = 16;  // local lights per frame, the nearest to the camera win

  explicit GlRenderer(GlContext& context);
  ~GlRenderer() override;

  std::string_view backendName() const override { return "gl"; }
  // The driver's renderer string, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  const std::string& deviceName() const;

  MeshId createMesh(const MeshData& mesh) override;
  void destroyMesh(MeshId mesh) override;
  bool hasMesh(MeshId mesh) const override;
  TextureId createTexture(const Image& image) override;
  void updateTexture(TextureId texture, const Image& image) override;
  void destroyTexture(TextureId texture) override;
  bool hasTexture(TextureId texture) const override;

  glm::ivec2 screenSize() const override { return context_.drawableSize(); }
  PixelReadback readPixels() override;
  // Waits until the GPU has finished every command so far (benchmarks).
  void finish();

 protected:
  FrameStats drawFrame(const Frame& frame) override;

 private:
  struct State;
  GlContext& context_;
  std::unique_ptr<State> state_;
};

}  // namespace platform::render
