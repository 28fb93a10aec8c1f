#pragma once
#include "platform/render/Bounds.h"
#include "platform/render/Glm.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::render {

// A triangle mesh on the CPU: one normal per position, three indices per triangle.
// Winding: seen from the side the normal points to, (b - a) x (c - a) points at the viewer,
// i.e. front faces are clockwise on screen in our Y-up, +Z-forward world.
struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<std::uint32_t> indices;

  std::size_t vertexCount() const { return positions.size(); }
  std::size_t triangleCount() const { return indices.size() / 3; }
  Bounds bounds() const;

  // Adds `part` placed by `transform`: how a figure is built from boxes and capsules. Normals
  // follow the transform (non-uniform scale included); a mirroring transform keeps the
  // faces pointing outwards.
  void append(const MeshData& part, const glm::mat4& transform = glm::mat4(1));

  // Why a renderer would refuse this mesh (mismatched normals, indices out of range, a
  // partial triangle), or nothing when it is fine.
  std::optional<std::string> problem() const;
};

}  // namespace platform::render
