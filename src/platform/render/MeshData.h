#pragma once
#include "platform/render/Bounds.h"
#include "platform/render/Glm.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::render {

// What a mesh built from data may grow to: a few bytes of a scene (a part's segments, a list
// of parts) must not ask for millions of vertices. Building past either is an
// std::invalid_argument that says so.
inline constexpr std::size_t kMaxMeshVertices = 1'000'000;
inline constexpr int kMaxMeshSegments = 512;

// A triangle mesh on the CPU: one normal per position, three indices per triangle, and
// optionally one colour per position (multiplied with the material's; none means white), so
// a prop of several coloured parts or a painted terrain is one mesh and one draw.
// Winding: seen from the side the normal points to, (b - a) x (c - a) points at the viewer,
// i.e. front faces are clockwise on screen in our Y-up, +Z-forward world.
struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<std::uint32_t> indices;
  std::vector<glm::vec4> colors;  // empty, or one per position

  std::size_t vertexCount() const { return positions.size(); }
  std::size_t triangleCount() const { return indices.size() / 3; }
  Bounds bounds() const;

  // Adds `part` placed by `transform`: how a figure is built from boxes and capsules. Normals
  // follow the transform (non-uniform scale included); a mirroring transform keeps the
  // faces pointing outwards.
  void append(const MeshData& part, const glm::mat4& transform = glm::mat4(1));
  // The same, with every vertex of the part painted `color` (times its own, if it has any).
  void append(const MeshData& part, const glm::mat4& transform, const glm::vec4& color);

  // Why a renderer would refuse this mesh (mismatched normals or colours, indices out of
  // range, a partial triangle), or nothing when it is fine.
  std::optional<std::string> problem() const;
};

}  // namespace platform::render
