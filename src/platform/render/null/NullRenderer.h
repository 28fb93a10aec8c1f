#pragma once
#include "platform/render/Renderer.h"

#include <unordered_map>
#include <unordered_set>

namespace platform::render {

// Draws nothing and accepts everything a real renderer would, with the same checks, so
// headless runs exercise the same paths. Counts draws, culls nothing. Has no pixels: reading
// them or saving a screenshot reports that there is no rendering. Start here for a new backend.
class NullRenderer final : public Renderer {
 public:
  explicit NullRenderer(glm::ivec2 screenSize = {1280, 720}) : screenSize_(screenSize) {}

  std::string_view backendName() const override { return "null"; }

  MeshId createMesh(const MeshData& mesh) override;
  void destroyMesh(MeshId mesh) override { triangles_.erase(mesh); }
  bool hasMesh(MeshId mesh) const override { return triangles_.contains(mesh); }
  TextureId createTexture(const Image& image) override;
  void updateTexture(TextureId texture, const Image& image) override;
  void destroyTexture(TextureId texture) override { textures_.erase(texture); }
  bool hasTexture(TextureId texture) const override { return textures_.contains(texture); }

  glm::ivec2 screenSize() const override { return screenSize_; }
  // Headless window resizes: the UI sees the new size from the next frame.
  void setScreenSize(glm::ivec2 size) { screenSize_ = size; }

  PixelReadback readPixels() override;

 protected:
  FrameStats drawFrame(const Frame& frame) override;

 private:
  glm::ivec2 screenSize_;
  std::unordered_map<MeshId, std::uint64_t> triangles_;
  std::unordered_set<TextureId> textures_;
};

}  // namespace platform::render
