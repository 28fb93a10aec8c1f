#pragma once
// The static walkable geometry a navigation mesh is built from: a triangle soup in world
// space, each triangle with an area. Ground faces up: counter-clockwise seen from above.
#include <cstdint>
#include <vector>

#include "platform/nav/NavTypes.h"

namespace platform::nav {

class NavGeometry {
 public:
  // Appends a mesh placed by `transform`. Indices refer to `vertices`, three per triangle.
  void addMesh(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices,
               const glm::mat4& transform = glm::mat4(1.0f), int area = kWalkableArea);
  // Appends the six faces of a box: a floor slab, a crate, a wall.
  void addBox(const glm::mat4& transform, const Vec3& halfExtents, int area = kWalkableArea);

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<uint8_t>& areas() const { return areas_; }  // one per triangle
  size_t triangleCount() const { return areas_.size(); }
  bool empty() const { return areas_.empty(); }

  // A key for cached meshes: equal for equal geometry and settings, different otherwise.
  uint64_t fingerprint(const NavBuildSettings& settings, uint32_t recipe = 0) const;

 private:
  std::vector<Vec3> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<uint8_t> areas_;
};

}  // namespace platform::nav
