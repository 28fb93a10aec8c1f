/*
 * Builds a mesh out of transformed parts, measures its extent and explains what makes it
 * inconsistent. Appending checks only the vertex limit, so mismatched normals or bad indices in a
 * part are copied along, and problem() is the separate check to run on the finished mesh.
 */
#include "platform/render/MeshData.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform::render {

Bounds MeshData::bounds() const {
  Bounds b;
  for (const glm::vec3& p : positions) b.encapsulate(p);
  return b;
}

void MeshData::append(const MeshData& part, const glm::mat4& transform) {
  append(part, transform, glm::vec4(1));
}

// The limit is tested by subtraction so the sum cannot wrap, and before any change, so a throw
// leaves the mesh as it was: with 999,990 vertices held, a part of 11 is refused.
void MeshData::append(const MeshData& part, const glm::mat4& transform, const glm::vec4& color) {
  // Colours stay aligned with positions: a mesh that had none gets white for what it had.
  if (part.positions.size() > kMaxMeshVertices - std::min(positions.size(), kMaxMeshVertices))
    throw std::invalid_argument("a mesh may have at most " + std::to_string(kMaxMeshVertices) + " vertices");
  const bool painted = !colors.empty() || !part.colors.empty() || color != glm::vec4(1);
  if (painted) colors.resize(positions.size(), glm::vec4(1));
  // Taken before positions grow: after 8 existing vertices, the part's index 2 becomes 10.
  const auto base = static_cast<std::uint32_t>(positions.size());
  const glm::mat3 linear(transform);
  // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 turns (1,
  // 1, 0) into (0.5, 1, 0), normalized below.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
  const bool mirrored = glm::determinant(linear) < 0;

  positions.reserve(positions.size() + part.positions.size());
  normals.reserve(normals.size() + part.normals.size());
  for (const glm::vec3& p : part.positions) positions.push_back(glm::vec3(transform * glm::vec4(p, 1)));
  for (const glm::vec3& n : part.normals) normals.push_back(glm::normalize(normalMatrix * n));
  if (painted)
    for (std::size_t i = 0; i < part.positions.size(); ++i)
      colors.push_back(i < part.colors.size() ? part.colors[i] * color : color);

  indices.reserve(indices.size() + part.indices.size());
  // One or two leftover indices are dropped, so 7 indices give two triangles.
  for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    std::uint32_t a = part.indices[i], b = part.indices[i + 1], c = part.indices[i + 2];
    if (mirrored) std::swap(b, c);
    indices.insert(indices.end(), {base + a, base + b, base + c});
  }
}

// Returns the first mismatch found; an empty mesh passes.
std::optional<std::string> MeshData::problem() const {
  if (normals.size() != positions.size())
    return "mesh has " + std::to_string(positions.size()) + " positions but " +
           std::to_string(normals.size()) + " normals";
  if (!colors.empty() && colors.size() != positions.size())
    return "mesh has " + std::to_string(positions.size()) + " positions but " + std::to_string(colors.size()) +
           " colours";
  if (indices.size() % 3 != 0)
    return "mesh has " + std::to_string(indices.size()) + " indices, not a whole number of triangles";
  for (std::size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= positions.size())
      return "mesh index " + std::to_string(i) + " is " + std::to_string(indices[i]) +
             " but the mesh has only " + std::to_string(positions.size()) + " vertices";
  return std::nullopt;
}

}  // namespace platform::render
