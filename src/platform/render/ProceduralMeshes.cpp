#include "platform/render/ProceduralMeshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::render {
namespace {

void requirePositive(float value, const char* what) {
  if (!(value > 0))
    throw std::invalid_argument(std::string(what) + " must be > 0, got " + std::to_string(value));
}

void requireSegments(int value, const char* what, int minimum) {
  if (value < minimum || value > kMaxMeshSegments)
    throw std::invalid_argument(std::string(what) + " must be from " + std::to_string(minimum) + " to " +
                                std::to_string(kMaxMeshSegments) + ", got " + std::to_string(value));
}

// One point of a profile swept around the Y axis: distance from the axis, height, and the
// outward normal in the (radius, height) plane.
struct ProfilePoint {
  float radius;
  float y;
  float normalRadial;
  float normalY;
};

// Sweeps each strip (a run of profile points traced from bottom to top along the outside)
// once around Y. Strips do not join each other, which is what gives cylinders their hard
// rims. A point on the axis becomes a pole: its degenerate triangles are left out.
MeshData revolve(const std::vector<std::vector<ProfilePoint>>& strips, int segments) {
  MeshData mesh;
  for (const auto& strip : strips) {
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    const auto ring = static_cast<std::uint32_t>(segments + 1);  // seam vertex duplicated
    for (const ProfilePoint& p : strip) {
      for (int j = 0; j <= segments; ++j) {
        const float phi =
            2 * std::numbers::pi_v<float> * static_cast<float>(j % segments) / static_cast<float>(segments);
        const float s = std::sin(phi), c = std::cos(phi);
        mesh.positions.emplace_back(p.radius * s, p.y, p.radius * c);
        mesh.normals.push_back(glm::normalize(glm::vec3(p.normalRadial * s, p.normalY, p.normalRadial * c)));
      }
    }
    for (std::uint32_t i = 0; i + 1 < strip.size(); ++i) {
      const bool bottomPole = strip[i].radius == 0;
      const bool topPole = strip[i + 1].radius == 0;
      for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
        const std::uint32_t a = first + i * ring + j;  // (i, j)
        const std::uint32_t b = a + 1;                 // (i, j + 1)
        const std::uint32_t c = a + ring;              // (i + 1, j)
        const std::uint32_t d = c + 1;                 // (i + 1, j + 1)
        if (!bottomPole) mesh.indices.insert(mesh.indices.end(), {a, b, c});
        if (!topPole) mesh.indices.insert(mesh.indices.end(), {c, b, d});
      }
    }
  }
  return mesh;
}

// Rings of an arc of a sphere, theta measured from the bottom pole (0) to the top pole (pi).
void appendArc(std::vector<ProfilePoint>& strip, float radius, float centerY, float fromTheta, float toTheta,
               int steps, bool includeFirst) {
  constexpr float pi = std::numbers::pi_v<float>;
  for (int k = includeFirst ? 0 : 1; k <= steps; ++k) {
    const float theta = fromTheta + (toTheta - fromTheta) * static_cast<float>(k) / static_cast<float>(steps);
    // Exact zeros at the poles make revolve() treat them as poles.
    const bool pole = (k == 0 && fromTheta == 0) || (k == steps && toTheta == pi);
    const float radial = pole ? 0.0f : std::sin(theta);
    const float y = pole ? (theta < pi / 2 ? -1.0f : 1.0f) : -std::cos(theta);
    strip.push_back({radius * radial, centerY + radius * y, radial, y});
  }
}

// A grid of cellsX x cellsZ cells of `cell` (x, z) metres from `origin`, heights from `height`.
MeshData buildGrid(int cellsX, int cellsZ, glm::vec2 cell, glm::vec2 origin, const HeightFunction& height) {
  MeshData mesh;
  const int columns = cellsX + 1, rows = cellsZ + 1;
  mesh.positions.reserve(static_cast<std::size_t>(columns * rows));
  mesh.normals.reserve(static_cast<std::size_t>(columns * rows));
  for (int iz = 0; iz < rows; ++iz) {
    for (int ix = 0; ix < columns; ++ix) {
      const float x = origin.x + static_cast<float>(ix) * cell.x;
      const float z = origin.y + static_cast<float>(iz) * cell.y;
      mesh.positions.emplace_back(x, height(x, z), z);
      // Central differences: the surface y = h(x, z) has normal (-dh/dx, 1, -dh/dz).
      const float dx = (height(x + cell.x, z) - height(x - cell.x, z)) / (2 * cell.x);
      const float dz = (height(x, z + cell.y) - height(x, z - cell.y)) / (2 * cell.y);
      mesh.normals.push_back(glm::normalize(glm::vec3(-dx, 1, -dz)));
    }
  }
  const auto index = [columns](int ix, int iz) { return static_cast<std::uint32_t>(iz * columns + ix); };
  mesh.indices.reserve(static_cast<std::size_t>(cellsX * cellsZ * 6));
  for (int iz = 0; iz < cellsZ; ++iz) {
    for (int ix = 0; ix < cellsX; ++ix) {
      const std::uint32_t a = index(ix, iz), b = index(ix, iz + 1), c = index(ix + 1, iz),
                          d = index(ix + 1, iz + 1);
      mesh.indices.insert(mesh.indices.end(), {a, b, c, c, b, d});
    }
  }
  return mesh;
}

}  // namespace

MeshData makeBox(const glm::vec3& size) {
  requirePositive(size.x, "box width");
  requirePositive(size.y, "box height");
  requirePositive(size.z, "box depth");
  const glm::vec3 half = size * 0.5f;
  // Each face: outward normal n and in-plane axes u, v with u x v = n.
  struct Face {
    glm::vec3 n, u, v;
  };
  const Face faces[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  MeshData mesh;
  for (const Face& f : faces) {
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    const glm::vec3 c = f.n * half, u = f.u * half, v = f.v * half;
    for (const glm::vec3& p : {c - u - v, c + u - v, c + u + v, c - u + v}) {
      mesh.positions.push_back(p);
      mesh.normals.push_back(f.n);
    }
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return mesh;
}

MeshData makeSphere(float radius, int segments, int rings) {
  requirePositive(radius, "sphere radius");
  requireSegments(segments, "sphere segments", 3);
  requireSegments(rings, "sphere rings", 2);
  std::vector<ProfilePoint> strip;
  appendArc(strip, radius, 0, 0, std::numbers::pi_v<float>, rings, true);
  return revolve({strip}, segments);
}

MeshData makeCapsule(float radius, float height, int segments, int capRings) {
  requirePositive(radius, "capsule radius");
  requirePositive(height, "capsule height");
  requireSegments(segments, "capsule segments", 3);
  requireSegments(capRings, "capsule cap rings", 1);
  const float halfCylinder = std::max(0.0f, height * 0.5f - radius);
  const float halfPi = std::numbers::pi_v<float> / 2;
  std::vector<ProfilePoint> strip;
  appendArc(strip, radius, -halfCylinder, 0, halfPi, capRings, true);
  // With no straight part the two equators coincide; skip the second to avoid a zero-height band.
  appendArc(strip, radius, halfCylinder, halfPi, std::numbers::pi_v<float>, capRings, halfCylinder > 0);
  return revolve({strip}, segments);
}

MeshData makeCylinder(float radius, float height, int segments) {
  requirePositive(radius, "cylinder radius");
  requirePositive(height, "cylinder height");
  requireSegments(segments, "cylinder segments", 3);
  const float h = height * 0.5f;
  return revolve({{{0, -h, 0, -1}, {radius, -h, 0, -1}},
                  {{radius, -h, 1, 0}, {radius, h, 1, 0}},
                  {{radius, h, 0, 1}, {0, h, 0, 1}}},
                 segments);
}

MeshData makeCone(float radius, float height, int segments) {
  requirePositive(radius, "cone radius");
  requirePositive(height, "cone height");
  requireSegments(segments, "cone segments", 3);
  const float h = height * 0.5f;
  // The side's outward normal is perpendicular to the slope (-radius, height).
  const glm::vec2 n = glm::normalize(glm::vec2(height, radius));
  return revolve({{{0, -h, 0, -1}, {radius, -h, 0, -1}}, {{radius, -h, n.x, n.y}, {0, h, n.x, n.y}}},
                 segments);
}

MeshData makePlane(float width, float depth, int cellsX, int cellsZ) {
  requirePositive(width, "plane width");
  requirePositive(depth, "plane depth");
  requireSegments(cellsX, "plane cellsX", 1);
  requireSegments(cellsZ, "plane cellsZ", 1);
  return buildGrid(cellsX, cellsZ, {width / static_cast<float>(cellsX), depth / static_cast<float>(cellsZ)},
                   {-width / 2, -depth / 2}, [](float, float) { return 0.0f; });
}

MeshData makeHeightField(const HeightFieldGrid& grid, const HeightFunction& height) {
  requireSegments(grid.cellsX, "height field cellsX", 1);
  requireSegments(grid.cellsZ, "height field cellsZ", 1);
  requirePositive(grid.cellSize, "height field cellSize");
  if (!height) throw std::invalid_argument("height field needs a height function");
  return buildGrid(grid.cellsX, grid.cellsZ, glm::vec2(grid.cellSize), grid.origin, height);
}

}  // namespace platform::render
