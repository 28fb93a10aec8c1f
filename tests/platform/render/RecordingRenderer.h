/*
 * Implements the Renderer interface in memory, so tests need no graphics context. Ids and argument
 * checks come from the base class; drawing copies the frame and reports statistics. Meshes are
 * kept until destroyed, whereas textures are only counted, so hasTexture is true for any id.
 */
#pragma once
// A renderer for tests that keeps what it was given: every mesh made (as data) and the last
// frame presented, with its draw items and overlay, which present() would otherwise clear.
#include "platform/render/Renderer.h"

#include <map>

namespace testing_support {

class RecordingRenderer final : public platform::render::Renderer {
 public:
  explicit RecordingRenderer(glm::ivec2 size = {320, 240}) : size_(size) {}

  std::map<std::uint32_t, platform::render::MeshData> meshes;  // by MeshId value
  // The counters do not go down on destruction, so they reveal a mesh that is made again, which
  // the size of the map would hide.
  int meshesCreated = 0;
  int texturesCreated = 0;
  platform::render::Frame last;

  std::string_view backendName() const override { return "recording"; }
  platform::render::MeshId createMesh(const platform::render::MeshData& mesh) override {
    checkMesh(mesh);
    const platform::render::MeshId id = nextMeshId();
    meshes[id.value] = mesh;
    ++meshesCreated;
    return id;
  }
  void destroyMesh(platform::render::MeshId mesh) override { meshes.erase(mesh.value); }
  bool hasMesh(platform::render::MeshId mesh) const override { return meshes.count(mesh.value) > 0; }
  platform::render::TextureId createTexture(const platform::render::Image& image) override {
    checkImage(image);
    ++texturesCreated;
    return nextTextureId();
  }
  void updateTexture(platform::render::TextureId, const platform::render::Image&) override {}
  void destroyTexture(platform::render::TextureId) override {}
  bool hasTexture(platform::render::TextureId) const override { return true; }
  glm::ivec2 screenSize() const override { return size_; }
  platform::render::PixelReadback readPixels() override { return {{}, "a recording renderer has no pixels"}; }

  const platform::render::MeshData& meshOf(const platform::render::DrawItem& item) const {
    // Throws std::out_of_range for an id that was not made here or is already destroyed. The
    // reference holds until that mesh is destroyed.
    return meshes.at(item.mesh.value);
  }

 protected:
  platform::render::FrameStats drawFrame(const platform::render::Frame& frame) override {
    last = frame;
    platform::render::FrameStats stats;
    // Every item counts as drawn; nothing is culled.
    stats.drawn = static_cast<std::uint32_t>(frame.draws.size());
    return stats;
  }

 private:
  glm::ivec2 size_;
};

}  // namespace testing_support
