#pragma once
// Low-poly primitives built on the CPU, all centred on the origin unless said otherwise, Y up.
// Defaults match the usual engine primitives: a unit cube, a sphere of diameter 1, a capsule
// and a cylinder 2 tall with radius 0.5, a 10 x 10 plane. Round shapes have smooth normals;
// the flat faces of boxes and caps have their own vertices so edges stay crisp.
// Arguments out of range (a size or radius <= 0, fewer than 3 segments) throw
// std::invalid_argument naming the argument.

#include "platform/render/Glm.h"
#include "platform/render/MeshData.h"

#include <functional>

namespace platform::render {

MeshData makeBox(const glm::vec3& size = glm::vec3(1));
MeshData makeSphere(float radius = 0.5f, int segments = 16, int rings = 12);
// `height` is the whole length, caps included; a height below 2 * radius gives a sphere.
MeshData makeCapsule(float radius = 0.5f, float height = 2, int segments = 16, int capRings = 4);
MeshData makeCylinder(float radius = 0.5f, float height = 2, int segments = 16);
// Base at -height / 2, tip at +height / 2.
MeshData makeCone(float radius = 0.5f, float height = 1, int segments = 16);
// Lies in the XZ plane facing +Y, divided into cellsX x cellsZ quads.
MeshData makePlane(float width = 10, float depth = 10, int cellsX = 1, int cellsZ = 1);

// A terrain grid of cellsX x cellsZ square cells of `cellSize` metres, starting at `origin`
// (x, z) and growing towards +X and +Z. Each vertex sits at y = height(x, z); normals come
// from the slope of `height` around the vertex, so neighbouring tiles built from the same
// function join without a seam.
struct HeightFieldGrid {
  int cellsX = 32;
  int cellsZ = 32;
  float cellSize = 1;
  glm::vec2 origin{0, 0};
};
using HeightFunction = std::function<float(float x, float z)>;
MeshData makeHeightField(const HeightFieldGrid& grid, const HeightFunction& height);

}  // namespace platform::render
