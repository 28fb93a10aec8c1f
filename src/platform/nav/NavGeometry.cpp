/*
 * Gathers meshes and boxes into one world-space triangle list with an area per triangle, and
 * hashes it into a cache key. Boxes go through addMesh too, so its checks cover all geometry
 * added.
 */
#include "platform/nav/NavGeometry.h"

#include <cmath>
#include <cstring>

namespace platform::nav {
namespace {

void requireArea(int area) {
  if (area < 0 || area >= kAreaCount) {
    throw NavError("navigation: area " + std::to_string(area) + " is outside 0.." +
                   std::to_string(kAreaCount - 1));
  }
}

// A running 64-bit hash in the FNV style, fed byte by byte, so the order of the calls affects the
// result.
class Fnv {
 public:
  void bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  void vector(const std::vector<T>& v) {
    // Hashing the length first keeps neighbouring lists apart: {1}, {2, 3} and {1, 2}, {3} hold
    // the same values but feed different bytes.
    const uint64_t n = v.size();
    bytes(&n, sizeof n);
    if (!v.empty()) bytes(v.data(), v.size() * sizeof(T));
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 1469598103934665603ull;
};

}  // namespace

// Fewer than two corners give 0. Corners (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7.
float NavPath::length() const {
  float total = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
  return total;
}

void NavGeometry::addMesh(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices,
                          const glm::mat4& transform, int area) {
  requireArea(area);
  if (indices.size() % 3 != 0) {
    throw NavError("navigation: mesh needs three indices per triangle");
  }
  // All checks run before anything is appended, so a rejected mesh leaves the geometry as it was.
  for (uint32_t i : indices) {
    if (i >= vertices.size()) {
      throw NavError("navigation: mesh index " + std::to_string(i) + " is past its " +
                     std::to_string(vertices.size()) + " vertices");
    }
  }
  for (const Vec3& v : vertices) {
    // The limits apply to the placed vertex, not the local one.
    const glm::vec4 p = transform * glm::vec4(v, 1.0f);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      throw NavError("navigation: mesh vertex is not a finite number");
    }
    if (std::abs(p.x) > kMaxWorldExtent || std::abs(p.y) > kMaxWorldExtent || std::abs(p.z) > kMaxWorldExtent) {
      throw NavError("navigation: scenery at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                     std::to_string(p.z) + ") lies outside the navigable world (" +
                     std::to_string(static_cast<int>(kMaxWorldExtent)) + " m from the origin)");
    }
  }
  // Shifts the mesh's indices past the vertices already stored: with 8 present, index 2 becomes
  // 10.
  const auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.reserve(vertices_.size() + vertices.size());
  for (const Vec3& v : vertices) vertices_.push_back(Vec3(transform * glm::vec4(v, 1.0f)));
  indices_.reserve(indices_.size() + indices.size());
  for (uint32_t i : indices) indices_.push_back(base + i);
  // The cast cannot lose anything, as requireArea has checked the range. A box's 36 indices add 12
  // areas.
  areas_.insert(areas_.end(), indices.size() / 3, static_cast<uint8_t>(area));
}

void NavGeometry::addBox(const glm::mat4& transform, const Vec3& halfExtents, int area) {
  const Vec3 h = halfExtents;
  const std::vector<Vec3> corners = {
      {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
      {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z},
  };
  // Counter-clockwise seen from outside, so the top faces up.
  const std::vector<uint32_t> faces = {
      3, 7, 6, 3, 6, 2,  // top
      0, 1, 5, 0, 5, 4,  // bottom
      4, 5, 6, 4, 6, 7,  // +z
      1, 0, 3, 1, 3, 2,  // -z
      5, 1, 2, 5, 2, 6,  // +x
      0, 4, 7, 0, 7, 3,  // -x
  };
  addMesh(corners, faces, transform, area);
}

uint64_t NavGeometry::fingerprint(const NavBuildSettings& settings, uint32_t recipe) const {
  Fnv h;
  h.vector(vertices_);
  h.vector(indices_);
  h.vector(areas_);
  // Any new setting that changes the built mesh must be added here, or a cached mesh built with
  // another value would be taken as a match.
  const float s[] = {settings.agentRadius, settings.agentHeight, settings.maxClimb,
                     settings.maxSlope,    settings.cellSize,    settings.cellHeight};
  h.bytes(s, sizeof s);
  h.bytes(&recipe, sizeof recipe);
  return h.value();
}

}  // namespace platform::nav
