/*
 * Does a renderer's bookkeeping without drawing: triangles_ holds the triangle count of each live
 * mesh, textures_ the live texture ids, and drawFrame tallies a frame's items against the meshes.
 */
#include "platform/render/null/NullRenderer.h"

#include "platform/render/RenderError.h"

namespace platform::render {

MeshId NullRenderer::createMesh(const MeshData& mesh) {
  // Checked before an id is taken, so a mesh that makes the check throw leaves no entry.
  checkMesh(mesh);
  const MeshId id = nextMeshId();
  triangles_[id] = mesh.triangleCount();
  return id;
}

TextureId NullRenderer::createTexture(const Image& image) {
  checkImage(image);
  const TextureId id = nextTextureId();
  textures_.insert(id);
  return id;
}

void NullRenderer::updateTexture(TextureId texture, const Image& image) {
  if (!textures_.contains(texture))
    throw RenderError("cannot update texture " + std::to_string(texture.value) + ": no such texture");
  checkImage(image);
}

PixelReadback NullRenderer::readPixels() {
  return {{}, "no rendering: the null renderer draws nothing, so there are no pixels to read"};
}

FrameStats NullRenderer::drawFrame(const Frame& frame) {
  FrameStats stats;
  // Two items sharing a 12-triangle mesh give drawn 2, drawCalls 2 and triangles 24; an item whose
  // mesh is unknown only adds to skipped.
  for (const DrawItem& item : frame.draws) {
    const auto mesh = triangles_.find(item.mesh);
    if (mesh == triangles_.end()) {
      ++stats.skipped;
      continue;
    }
    ++stats.drawn;
    ++stats.drawCalls;
    stats.triangles += mesh->second;
  }
  stats.lights = static_cast<std::uint32_t>(frame.lights.size());
  return stats;
}

}  // namespace platform::render
