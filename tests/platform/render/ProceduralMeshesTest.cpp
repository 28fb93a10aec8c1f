/*
 * Checks generated meshes by their geometric properties instead of stored vertex lists. A
 * parameterised suite builds each shape and tests normals, winding and bounds, and for closed
 * shapes also that the surface has no holes and encloses the expected volume. Separate tests cover
 * counts, height fields, refused arguments, and how MeshData joins parts and reports faults. The
 * helpers look up positions by index without a range check, so a mesh should have passed problem()
 * before it reaches them.
 */
#include "platform/render/ProceduralMeshes.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>
#include <tuple>

namespace platform::render {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Welds vertices by position so seams and hard edges (duplicated on purpose) count as one.
std::tuple<long, long, long> weld(const glm::vec3& p) {
  // Rounds to steps of 0.0001, so copies of a seam vertex that differ in their last bits get the
  // same key: 0.5 and 0.50001 both become 5000. Details smaller than a step may merge, so test
  // shapes must stay well above that size.
  return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// A closed, consistently wound surface uses every directed edge exactly once and its
// reverse exactly once.
::testing::AssertionResult isClosedAndOriented(const MeshData& mesh) {
  // Counts edges by direction. Two neighbours wound alike walk their common edge in opposite
  // directions, so a flipped triangle shows up as a count of 2 and a hole as an edge without its
  // reverse.
  std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    for (int k = 0; k < 3; ++k) {
      const auto a = weld(mesh.positions[mesh.indices[t + k]]);
      const auto b = weld(mesh.positions[mesh.indices[t + (k + 1) % 3]]);
      // An edge from a point to itself would spoil the counting. A sphere that made two triangles
      // per segment at its poles, where one of them collapses, would be caught here.
      if (a == b) return ::testing::AssertionFailure() << "degenerate triangle " << t / 3;
      ++edges[{a, b}];
    }
  for (const auto& [edge, count] : edges) {
    if (count != 1) return ::testing::AssertionFailure() << "a directed edge is used " << count << " times";
    const auto reverse = edges.find({edge.second, edge.first});
    if (reverse == edges.end() || reverse->second != 1)
      return ::testing::AssertionFailure() << "an edge has no twin";
  }
  return ::testing::AssertionSuccess();
}

// Positive for outward-wound closed meshes: the divergence theorem over the triangles.
float signedVolume(const MeshData& mesh) {
  float volume = 0;
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const glm::vec3 &a = mesh.positions[mesh.indices[t]], &b = mesh.positions[mesh.indices[t + 1]],
                    &c = mesh.positions[mesh.indices[t + 2]];
    // This is the signed volume of the tetrahedron between the origin and the triangle. Over a
    // closed surface the parts outside the mesh cancel, so the origin need not lie inside it; a
    // mesh wound inwards gives a negative sum.
    volume += glm::dot(a, glm::cross(b, c)) / 6;
  }
  return volume;
}

// One row of the suite. The maker runs inside the test, so an exception from it fails that test
// alone. The two volume fields are read only for closed shapes, and open ones leave them at 0.
struct Shape {
  const char* name;
  std::function<MeshData()> make;
  bool closed;
  glm::vec3 boundsMin, boundsMax;
  float volume;           // expected enclosed volume (closed shapes)
  float volumeTolerance;  // relative
};

class ProceduralMeshes : public ::testing::TestWithParam<Shape> {};

TEST_P(ProceduralMeshes, HasUnitNormalsAgreeingWithWindingAndTheExpectedBounds) {
  const Shape& shape = GetParam();
  const MeshData mesh = shape.make();
  // Has to come first and stop the test, because the loops below use the indices on positions and
  // normals unchecked.
  ASSERT_FALSE(mesh.problem().has_value()) << *mesh.problem();
  ASSERT_GT(mesh.triangleCount(), 0u);

  for (const glm::vec3& n : mesh.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
  // Each triangle faces the way its vertex normals say it does.
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    const glm::vec3 face =
        glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    // Only the sign matters, so the face normal keeps its length, and a triangle without area
    // fails as well. Summing the three vertex normals allows for smooth shapes, where each of them
    // leans away from the face.
    ASSERT_GT(glm::dot(face, mesh.normals[a] + mesh.normals[b] + mesh.normals[c]), 0) << "triangle " << t / 3;
  }

  const Bounds bounds = mesh.bounds();
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(bounds.min[axis], shape.boundsMin[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(bounds.max[axis], shape.boundsMax[axis], 1e-4f) << "axis " << axis;
  }

  if (shape.closed) {
    EXPECT_TRUE(isClosedAndOriented(mesh));
    // The tolerance is a share of the volume. Spheres and capsules get 5 percent because flat
    // facets cut inside the round surface: a unit sphere of 4.19 may be off by about 0.21.
    EXPECT_NEAR(signedVolume(mesh), shape.volume, shape.volume * shape.volumeTolerance);
  }
}

// Volume of a prism over a regular n-gon inscribed in radius r.
float polygonArea(float r, int n) {
  // Adds n triangles that meet at the centre. With r = 0.5 and n = 16 this is 0.765, against 0.785
  // for the circle. The cylinder multiplies it by the height, the cone by a third of the height,
  // so both can be compared far more tightly than the spheres.
  return 0.5f * static_cast<float>(n) * r * r * std::sin(2 * pi / static_cast<float>(n));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ProceduralMeshes,
    ::testing::Values(
        Shape{"unitBox", [] { return makeBox(); }, true, glm::vec3(-0.5f), glm::vec3(0.5f), 1, 1e-5f},
        Shape{"flatBox",
              [] {
                return makeBox({4, 0.5f, 2});
              },
              true,
              {-2, -0.25f, -1},
              {2, 0.25f, 1},
              4,
              1e-5f},
        Shape{"sphere", [] { return makeSphere(1, 24, 16); }, true, glm::vec3(-1), glm::vec3(1), 4 * pi / 3,
              0.05f},
        Shape{"coarseSphere", [] { return makeSphere(0.5f, 4, 2); }, true, glm::vec3(-0.5f), glm::vec3(0.5f),
              // two rings and four segments make an octahedron: 4/3 r^3
              4.0f / 3 * 0.125f, 1e-4f},
        Shape{"capsule",
              [] { return makeCapsule(0.5f, 2, 16, 6); },
              true,
              {-0.5f, -1, -0.5f},
              {0.5f, 1, 0.5f},
              pi * 0.25f * 1 + 4 * pi * 0.125f / 3,
              0.05f},
        Shape{"capsuleShorterThanItsCaps", [] { return makeCapsule(0.5f, 0.6f, 16, 6); }, true,
              glm::vec3(-0.5f), glm::vec3(0.5f), 4 * pi * 0.125f / 3, 0.05f},
        Shape{"cylinder",
              [] { return makeCylinder(0.5f, 2, 16); },
              true,
              {-0.5f, -1, -0.5f},
              {0.5f, 1, 0.5f},
              polygonArea(0.5f, 16) * 2,
              1e-4f},
        Shape{"cone",
              [] { return makeCone(1, 3, 12); },
              true,
              {-1, -1.5f, -1},
              {1, 1.5f, 1},
              polygonArea(1, 12) * 3 / 3,
              1e-4f},
        Shape{"plane", [] { return makePlane(10, 4, 5, 2); }, false, {-5, 0, -2}, {5, 0, 2}, 0, 0},
        Shape{"tiltedTerrain",
              [] {
                // Eight by six cells of 0.5 from (10, 20) span x 10 to 14 and z 20 to 23, and the
                // function gets those offset coordinates. The lowest corner is (10, 23) with 5 -
                // 5.75 = -0.75, the highest (14, 20) with 7 - 5 = 2.
                return makeHeightField({8, 6, 0.5f, {10, 20}},
                                       [](float x, float z) { return 0.5f * x - 0.25f * z; });
              },
              false,
              {10, -0.75f, 20},
              {14, 2, 23},
              0,
              0}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

TEST(ProceduralMeshes, HeightFieldBoundsAreTheSampledExtremes) {
  const auto height = [](float x, float z) { return std::sin(x) * 0.25f + z * 0.1f; };
  const MeshData mesh = makeHeightField({8, 6, 0.5f, {10, 20}}, height);
  float low = 1e9f, high = -1e9f;
  // The limits are inclusive because 8 by 6 cells have 9 by 7 samples. An extreme of the function
  // that falls between samples does not count.
  for (int iz = 0; iz <= 6; ++iz)
    for (int ix = 0; ix <= 8; ++ix) {
      const float h = height(10 + 0.5f * static_cast<float>(ix), 20 + 0.5f * static_cast<float>(iz));
      low = std::min(low, h);
      high = std::max(high, h);
    }
  EXPECT_FLOAT_EQ(mesh.bounds().min.y, low);
  EXPECT_FLOAT_EQ(mesh.bounds().max.y, high);
}

TEST(ProceduralMeshes, CountsFollowTheResolution) {
  // Each of the six faces has its own four corners, since a corner needs a different normal per
  // face; sharing them would give 8.
  EXPECT_EQ(makeBox().vertexCount(), 24u);
  EXPECT_EQ(makeBox().triangleCount(), 12u);
  // Three by two cells have 4 x 3 vertices and 3 x 2 x 2 triangles, which happen to be 12 both
  // times.
  EXPECT_EQ(makePlane(1, 1, 3, 2).vertexCount(), 12u);
  EXPECT_EQ(makePlane(1, 1, 3, 2).triangleCount(), 12u);
  // Poles get one triangle per segment, other bands two.
  EXPECT_EQ(makeSphere(1, 10, 5).triangleCount(), 10u * 2 + 10u * 2 * 3);
  // Seven sides of two triangles and seven triangles in each cap. Caps fanned from a rim vertex
  // would have only five each.
  EXPECT_EQ(makeCylinder(1, 1, 7).triangleCount(), 7u * 4);
}

TEST(ProceduralMeshes, HeightFieldFollowsTheFunctionAndItsSlope) {
  // A ramp rising 1 m per metre along +X: normals lean back towards -X by 45 degrees.
  const MeshData ramp = makeHeightField({4, 4, 1, {0, 0}}, [](float x, float) { return x; });
  // Border vertices are checked too, so the slope must not flatten out at the edge of the field.
  for (std::size_t i = 0; i < ramp.vertexCount(); ++i) {
    EXPECT_FLOAT_EQ(ramp.positions[i].y, ramp.positions[i].x);
    EXPECT_NEAR(ramp.normals[i].x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(ramp.normals[i].y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(ramp.normals[i].z, 0, 1e-5f);
  }
}

TEST(ProceduralMeshes, RefusesImpossibleArguments) {
  // Each entry has one argument that cannot make a surface, such as a side of zero or a ring of
  // two segments. The null height function must be refused the same way, before it is called.
  const std::function<void()> bad[] = {
      [] {
        makeBox({1, 0, 1});
      },
      [] { makeSphere(-1); },
      [] { makeSphere(1, 2); },
      [] { makeCapsule(0.5f, 2, 16, 0); },
      [] { makeCylinder(1, 0); },
      [] { makeCone(1, 1, 2); },
      [] { makePlane(1, 1, 0, 1); },
      [] {
        makeHeightField({4, 4, 0, {0, 0}}, [](float, float) { return 0.0f; });
      },
      [] {
        makeHeightField({4, 4, 1, {0, 0}}, nullptr);
      },
  };
  for (const auto& make : bad) EXPECT_THROW(make(), std::invalid_argument);
}

TEST(MeshData, AppendedPartsKeepFacingOutwardEvenWhenMirrored) {
  // A figure of two parts, one placed with a mirroring scale: still one closed, outward
  // surface per part.
  MeshData figure;
  // The box ends up between y = 0 and 2. The parts stay apart, the box ending at x = 0.5 and the
  // sphere starting at 2.5, so welding cannot mix their edges.
  figure.append(makeBox({1, 2, 1}), glm::translate(glm::mat4(1), glm::vec3(0, 1, 0)));
  // This scale has determinant -2: it doubles the volume and turns the triangles inside out.
  // Unless append reverses their order, the sphere's volume is subtracted below instead of added.
  // The uneven scale also means that normals must be brought back to unit length.
  figure.append(makeSphere(0.5f, 8, 6),
                glm::scale(glm::translate(glm::mat4(1), glm::vec3(3, 0, 0)), glm::vec3(-1, 2, 1)));
  ASSERT_FALSE(figure.problem().has_value());
  EXPECT_EQ(figure.vertexCount(), 24u + makeSphere(0.5f, 8, 6).vertexCount());
  EXPECT_TRUE(isClosedAndOriented(figure));
  const float sphereVolume = signedVolume(makeSphere(0.5f, 8, 6));
  EXPECT_NEAR(signedVolume(figure), 2 + sphereVolume * 2, 1e-3f);
  for (const glm::vec3& n : figure.normals) EXPECT_NEAR(glm::length(n), 1, 1e-5f);
  EXPECT_NEAR(figure.bounds().max.y, 2, 1e-5f);
  EXPECT_NEAR(figure.bounds().max.x, 3.5f, 1e-5f);
}

TEST(MeshData, ProblemNamesWhatIsWrong) {
  MeshData mesh = makeBox();
  mesh.normals.pop_back();
  // With value_or a mesh wrongly reported as fine gives an empty text, so the check fails instead
  // of throwing. Each case starts from a fresh box to keep the faults apart.
  EXPECT_NE(mesh.problem().value_or("").find("normals"), std::string::npos);
  mesh = makeBox();
  mesh.indices.pop_back();
  EXPECT_NE(mesh.problem().value_or("").find("whole number of triangles"), std::string::npos);
  mesh = makeBox();
  // The box has vertices 0 to 23, so 24 is the first index out of range.
  mesh.indices[5] = 24;
  EXPECT_NE(mesh.problem().value_or("").find("index 5 is 24"), std::string::npos);
  mesh = makeBox();
  mesh.colors.resize(3);
  EXPECT_NE(mesh.problem().value_or("").find("24 positions but 3 colours"), std::string::npos);
}

TEST(MeshData, PaintedPartsKeepColoursInStepWithPositions) {
  // An unpainted part, a painted one, then an unpainted one again: white, the paint, white.
  MeshData prop;
  prop.append(makeBox());
  EXPECT_TRUE(prop.colors.empty()) << "no colours until something is painted";
  // The first paint has to fill in white for the 24 vertices already there, or the colours would
  // no longer line up with the positions. From then on unpainted parts must add white as well,
  // giving 4 x 24 = 96.
  prop.append(makeBox(), glm::mat4(1), {0.5f, 0.25f, 1, 1});
  MeshData painted = makeBox();
  painted.colors.assign(painted.vertexCount(), glm::vec4(0.5f));
  prop.append(painted, glm::mat4(1), {1, 0, 1, 1});
  prop.append(makeBox());
  ASSERT_FALSE(prop.problem().has_value()) << *prop.problem();
  ASSERT_EQ(prop.colors.size(), 96u);
  EXPECT_EQ(prop.colors[0], glm::vec4(1));
  EXPECT_EQ(prop.colors[24], glm::vec4(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(prop.colors[48], glm::vec4(0.5f, 0, 0.5f, 0.5f)) << "its own colour times the paint";
  EXPECT_EQ(prop.colors[95], glm::vec4(1));
}

}  // namespace
}  // namespace platform::render
