#pragma once
// Height fields shared by the terrain collider, the terrain mesh and the navigation input:
// one recipe for a valley (a flat floor, banks and hills around it) and the surface between
// samples exactly as the physics sees it, so what is drawn, walked and navigated agree.
#include <functional>
#include <string>

#include "platform/engine/FieldTraits.h"
#include "platform/physics/PhysicsTypes.h"

namespace platform::physics {

// Smooth noise in [0, 1]: equal for equal (x, z, seed), about one bump per unit.
float valueNoise(float x, float z, int seed);
// 0 up to `from`, 1 from `to` on, an S-curve between (a step at `to` when they meet).
float smoothRamp(float from, float to, float v);

// Ground around a flat floor, measured from the terrain's middle. Inside the square
// |x|, |z| <= flatHalfSize the height is exactly 0; beyond it banks rise over bankWidth to
// about bankHeight (their foot wanders outwards by up to bankJitter), and hills and ridges
// about hillSize apart grow towards hillHeight with the distance. Never below 0.
struct TerrainRelief {
  float flatHalfSize = 0;
  float bankWidth = 30;
  float bankHeight = 0;
  float bankJitter = 10;
  float hillHeight = 0;
  float hillSize = 60;
  float hillReach = 120;  // how far beyond the banks the hills reach their full height
  int seed = 1;

  bool active() const { return bankHeight > 0 || hillHeight > 0; }
  float height(float x, float z) const;

  static void describeRecord(RecordFields<TerrainRelief>& f) {
    f.field("flatHalfSize", &TerrainRelief::flatHalfSize).field("bankWidth", &TerrainRelief::bankWidth);
    f.field("bankHeight", &TerrainRelief::bankHeight).field("bankJitter", &TerrainRelief::bankJitter);
    f.field("hillHeight", &TerrainRelief::hillHeight).field("hillSize", &TerrainRelief::hillSize);
    f.field("hillReach", &TerrainRelief::hillReach).field("seed", &TerrainRelief::seed);
  }
};

// The surface of `field` at (x, z) in its own frame (sample (0, 0) at the origin): inside a
// cell, the plane of the triangle on that side of the diagonal from sample (c + 1, r) to
// (c, r + 1), as Bullet splits its height fields. Outside the field the edge is held.
float heightFieldSurface(const HeightFieldShape& field, float x, float z);
// The same over samples read one by one: `columns` x `rows` of them, `sample(c, r)`.
float heightFieldSurface(int columns, int rows, float cellSizeX, float cellSizeZ,
                         const std::function<float(int, int)>& sample, float x, float z);

// The samples of `field` in the window of columns [c0, c1] and rows [r0, r1] (clamped to
// the field), as a field of its own starting at sample (c0, r0).
HeightFieldShape cropHeightField(const HeightFieldShape& field, int c0, int r0, int c1, int r1);

}  // namespace platform::physics
