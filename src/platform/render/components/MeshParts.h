#pragma once
// Shapes a MeshRenderer draws, and the parts a prop is built from: a hut is walls, a roof and
// a door, each a primitive placed, turned and coloured in the prop's frame, merged into one
// mesh (one draw for the whole prop, shared by every copy of it).
#include <array>
#include <utility>
#include <vector>

#include "platform/engine/FieldTraits.h"
#include "platform/engine/Math.h"
#include "platform/render/MeshData.h"

namespace platform {

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Cone, Plane, Terrain, Parts };

template <>
struct EnumNames<MeshShape> {
  static constexpr std::array<std::pair<const char*, int>, 8> values{{{"Box", 0},
                                                                      {"Sphere", 1},
                                                                      {"Capsule", 2},
                                                                      {"Cylinder", 3},
                                                                      {"Cone", 4},
                                                                      {"Plane", 5},
                                                                      {"Terrain", 6},
                                                                      {"Parts", 7}}};
};

// One primitive of a prop, sized like the MeshRenderer shape of the same name, with
// `segments` around round shapes (0: the usual 16; a 4-sided cone is a pyramid roof).
struct MeshPart {
  MeshShape shape = MeshShape::Box;
  Vec3 size{1};
  float radius = 0.5f;
  float height = 1;
  int segments = 0;
  Vec3 position{0};
  Vec3 rotation{0};  // Euler degrees, as objects turn
  Color color{};

  static void describeRecord(RecordFields<MeshPart>& f) {
    f.field("shape", &MeshPart::shape).field("size", &MeshPart::size).field("radius", &MeshPart::radius);
    f.field("height", &MeshPart::height).field("segments", &MeshPart::segments, Range{0, render::kMaxMeshSegments});
    f.field("position", &MeshPart::position).field("rotation", &MeshPart::rotation).field("color", &MeshPart::color);
  }
};

// The parts merged, each in its colour. Throws std::invalid_argument naming the part for a
// bad size, a shape that cannot be a part (Terrain, Parts) or an empty list.
render::MeshData makeParts(const std::vector<MeshPart>& parts);
// Equal for equal part lists, so copies of a prop share their mesh.
std::uint64_t partsFingerprint(const std::vector<MeshPart>& parts);

}  // namespace platform
