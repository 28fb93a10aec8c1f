/*
 * Builds one mesh out of simple shapes, each placed and coloured by its part, and computes a
 * fingerprint of the same part list. The two functions must agree on which fields matter.
 */
#include "platform/render/components/MeshParts.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshLibrary.h"
#include "platform/render/ProceduralMeshes.h"

namespace platform {
namespace {

render::MeshData partMesh(const MeshPart& p) {
  const int segments = p.segments > 0 ? p.segments : 16;
  switch (p.shape) {
    case MeshShape::Box: return render::makeBox(p.size);
    // Rings follow the segments at three quarters, with a floor of 3: 16 segments give 12 rings, 3
    // segments give 3 rather than 2.
    case MeshShape::Sphere: return render::makeSphere(p.radius, segments, std::max(3, segments * 3 / 4));
    case MeshShape::Capsule: return render::makeCapsule(p.radius, p.height, segments);
    case MeshShape::Cylinder: return render::makeCylinder(p.radius, p.height, segments);
    case MeshShape::Cone: return render::makeCone(p.radius, p.height, segments);
    case MeshShape::Plane: return render::makePlane(p.size.x, p.size.z);
    case MeshShape::Terrain:
    case MeshShape::Parts: break;
  }
  throw std::invalid_argument("a part is a Box, Sphere, Capsule, Cylinder, Cone or Plane");
}

}  // namespace

render::MeshData makeParts(const std::vector<MeshPart>& parts) {
  if (parts.empty()) throw std::invalid_argument("Parts needs at least one part");
  render::MeshData mesh;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const MeshPart& p = parts[i];
    try {
      // The part is turned about its own origin first and moved afterwards, so its rotation does
      // not swing its position.
      const glm::mat4 place = glm::translate(glm::mat4(1), p.position) * glm::mat4_cast(math::euler(p.rotation));
      mesh.append(partMesh(p), place, {p.color.r, p.color.g, p.color.b, p.color.a});
    } catch (const std::invalid_argument& e) {
      // Adds the part's index, counted from 0, to the message. One bad part fails the whole mesh.
      throw std::invalid_argument("part " + std::to_string(i) + ": " + e.what());
    }
  }
  return mesh;
}

// Covers each field makeParts() reads; one left out would let a changed part keep its old
// fingerprint. Raw values are hashed, so segments 0 and 16 count as different though both build
// 16.
std::uint64_t partsFingerprint(const std::vector<MeshPart>& parts) {
  std::uint64_t h = render::kEmptyContent;
  for (const MeshPart& p : parts) {
    h = render::hashValue(p.shape, h);
    h = render::hashValue(p.size, h);
    h = render::hashValue(p.radius, h);
    h = render::hashValue(p.height, h);
    h = render::hashValue(p.segments, h);
    h = render::hashValue(p.position, h);
    h = render::hashValue(p.rotation, h);
    h = render::hashValue(p.color, h);
  }
  return h;
}

}  // namespace platform
