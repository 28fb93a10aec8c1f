/*
 * Terrain heights are computed here from repeatable noise, and surfaces are read between samples.
 * Hashed grid corners are blended into valueNoise, which TerrainRelief::height layers into banks
 * and hills around a flat floor. heightFieldSurface then interpolates any sample source over
 * triangles, and cropHeightField cuts out a window. Nothing is stored between calls, so equal
 * inputs give equal ground.
 */
#include "platform/physics/HeightField.h"

#include <algorithm>
#include <cmath>

namespace platform::physics {
namespace {

float hash(int x, int z, int seed) {
  // Unsigned arithmetic makes negative coordinates and overflow wrap in a defined way.
  auto h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u +
           static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // A float holds 24 bits exactly, so the result covers 0 to 1 with both ends included.
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

float smooth(float t) { return t * t * (3 - 2 * t); }

// Three octaves, with the ridges of the first: hill crests rather than round bumps.
float hills(float x, float z, int seed) {
  // Folding the noise at its middle makes the crest: 0.5 gives 1, while 0 and 1 both give 0. The
  // terms add up to at most 1 + 0.5 + 0.25, hence the division by 1.75.
  const float ridge = 1 - std::abs(2 * valueNoise(x, z, seed) - 1);
  const float detail = valueNoise(x * 2.1f, z * 2.1f, seed + 1) * 0.5f + valueNoise(x * 4.3f, z * 4.3f, seed + 2) * 0.25f;
  return (ridge * ridge + detail) / 1.75f;
}

}  // namespace

float smoothRamp(float from, float to, float v) {
  if (to <= from) return v >= to ? 1.0f : 0.0f;
  return smooth(std::clamp((v - from) / (to - from), 0.0f, 1.0f));
}

float valueNoise(float x, float z, int seed) {
  // floor, not truncation, keeps cells even across zero: -0.5 lies in cell -1 at fraction 0.5.
  const float fx = std::floor(x), fz = std::floor(z);
  const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
  const float u = smooth(x - fx), v = smooth(z - fz);
  const float a = hash(ix, iz, seed), b = hash(ix + 1, iz, seed), c = hash(ix, iz + 1, seed), d = hash(ix + 1, iz + 1, seed);
  return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

float TerrainRelief::height(float x, float z) const {
  if (!active()) return 0;
  // A rounded square that never comes inside the floor's square: along the axes the banks
  // stand back further than at the corners, so the valley reads round, not boxed.
  const float ax = std::abs(x), az = std::abs(z);
  // On an axis this is about 0.84 of the distance, at a corner all of it. With flatHalfSize 40 and
  // no jitter, banks start about 47.6 out along an axis but at 40 on the diagonal.
  const float round = std::pow((ax * ax * ax * ax + az * az * az * az) * 0.5f, 0.25f);
  const float jitter = bankJitter * valueNoise(x / 45.0f, z / 45.0f, seed + 11);
  const float beyond = std::min(round, std::max(ax, az)) - flatHalfSize - jitter;
  if (!(beyond > 0)) return 0;
  const float bankScale = 0.6f + 0.8f * valueNoise(x / 70.0f, z / 70.0f, seed + 12);
  const float bank = bankHeight * bankScale * smoothRamp(0, bankWidth, beyond);
  const float size = std::max(hillSize, 1.0f);
  // Hills start while the bank still rises: with the default sizes, from 9 beyond the foot to full
  // reach at 129.
  const float reach = smoothRamp(bankWidth * 0.3f, bankWidth * 0.3f + hillReach, beyond);
  const float hill = hillHeight * reach * (0.3f + 0.7f * hills(x / size, z / size, seed));
  return bank + hill;
}

float heightFieldSurface(int columns, int rows, float cellSizeX, float cellSizeZ,
                         const std::function<float(int, int)>& sample, float x, float z) {
  if (columns < 1 || rows < 1 || !(cellSizeX > 0) || !(cellSizeZ > 0)) return 0;
  const auto at = [&](int c, int r) { return sample(std::clamp(c, 0, columns - 1), std::clamp(r, 0, rows - 1)); };
  const float u = std::clamp(x / cellSizeX, 0.0f, static_cast<float>(columns - 1));
  const float v = std::clamp(z / cellSizeZ, 0.0f, static_cast<float>(rows - 1));
  // The last sample belongs to the cell before it: with 5 columns, u = 4 gives c = 3 and fu = 1. A
  // single column uses cell 0, and `at` clamps its missing neighbour.
  const int c = std::min(static_cast<int>(std::floor(u)), std::max(columns - 2, 0));
  const int r = std::min(static_cast<int>(std::floor(v)), std::max(rows - 2, 0));
  const float fu = u - static_cast<float>(c), fv = v - static_cast<float>(r);
  const float h00 = at(c, r), h10 = at(c + 1, r), h01 = at(c, r + 1), h11 = at(c + 1, r + 1);
  // Each half uses its own three corners. With h10 = h01 = 1 and the others 0, the cell's middle
  // is 1 by either formula, where a bilinear blend would give 0.5.
  if (fu + fv <= 1) return h00 + (h10 - h00) * fu + (h01 - h00) * fv;
  return h11 + (h01 - h11) * (1 - fu) + (h10 - h11) * (1 - fv);
}

float heightFieldSurface(const HeightFieldShape& field, float x, float z) {
  if (field.heights.size() < static_cast<size_t>(std::max(field.columns, 0)) * std::max(field.rows, 0)) return 0;
  return heightFieldSurface(
      field.columns, field.rows, field.cellSizeX, field.cellSizeZ,
      [&](int c, int r) { return field.heights[static_cast<size_t>(r) * field.columns + c]; }, x, z);
}

HeightFieldShape cropHeightField(const HeightFieldShape& field, int c0, int r0, int c1, int r1) {
  HeightFieldShape out;
  out.cellSizeX = field.cellSizeX;
  out.cellSizeZ = field.cellSizeZ;
  c0 = std::clamp(c0, 0, field.columns - 1);
  // The lower bound is the clamped c0, so at least one column remains: of 10 columns, 8 to 20
  // becomes 8 to 9, and 5 to 2 becomes 5 to 5.
  c1 = std::clamp(c1, c0, field.columns - 1);
  r0 = std::clamp(r0, 0, field.rows - 1);
  r1 = std::clamp(r1, r0, field.rows - 1);
  out.columns = c1 - c0 + 1;
  out.rows = r1 - r0 + 1;
  out.heights.reserve(static_cast<size_t>(out.columns) * out.rows);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) out.heights.push_back(field.heights[static_cast<size_t>(r) * field.columns + c]);
  return out;
}

}  // namespace platform::physics
