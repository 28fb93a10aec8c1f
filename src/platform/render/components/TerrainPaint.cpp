/*
 * Computes terrain vertex colours by blending layers over the floor colour, driven by noise,
 * height and slope. paintTerrain() applies terrainColor() to each vertex, and
 * terrainColorsFingerprint() hashes the same inputs so that a mesh key can tell differently
 * painted terrains apart.
 */
#include "platform/render/components/TerrainPaint.h"

#include <algorithm>

#include "platform/physics/HeightField.h"
#include "platform/render/MeshLibrary.h"

namespace platform {
namespace {

glm::vec4 v4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

const auto ramp = physics::smoothRamp;

}  // namespace

Color terrainColor(const TerrainColors& colors, float x, float z, float height, const Vec3& normal) {
  glm::vec4 c = v4(colors.floor);
  // Each patch colour claims the places where its own noise runs high; a little fine noise
  // keeps the floor from looking airbrushed.
  const float size = std::max(colors.patchSize, 0.5f);
  for (std::size_t i = 0; i < colors.patches.size(); ++i) {
    // Each patch gets a seed of its own, so patches do not share one pattern: with seed 5 the
    // first uses 36 and the second 67.
    const int seed = colors.seed + 31 * static_cast<int>(i + 1);
    // The weights add up to 1, so n keeps the range of the noise itself. The lower bound on size
    // keeps these divisions away from zero.
    const float n = physics::valueNoise(x / size, z / size, seed) * 0.8f +
                    physics::valueNoise(x / size * 3.7f, z / size * 3.7f, seed + 7) * 0.2f;
    c = glm::mix(c, v4(colors.patches[i]), ramp(0.5f, 0.64f, n));
  }
  c = glm::mix(c, v4(colors.hill), ramp(colors.hillFrom, colors.hillTo, height));
  c = glm::mix(c, v4(colors.peak), ramp(colors.peakFrom, colors.peakTo, height));
  // Flat ground has steepness 0 and a vertical face 1. Rock is blended last, so it covers hill and
  // peak colours on steep slopes.
  c = glm::mix(c, v4(colors.rock), ramp(colors.rockFrom, colors.rockTo, 1 - std::clamp(normal.y, 0.0f, 1.0f)));
  const float grain = 0.94f + 0.12f * physics::valueNoise(x * 0.9f, z * 0.9f, colors.seed + 3);
  return {c.x * grain, c.y * grain, c.z * grain, 1};
}

void paintTerrain(render::MeshData& mesh, const TerrainColors& colors) {
  mesh.colors.resize(mesh.positions.size());
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const glm::vec3& p = mesh.positions[i];
    const Color c = terrainColor(colors, p.x, p.z, p.y, mesh.normals[i]);
    mesh.colors[i] = v4(c);
  }
}

std::uint64_t terrainColorsFingerprint(const TerrainColors& colors, std::uint64_t hash) {
  // Unpainted terrains keep the incoming hash, so differences in unused colours do not split their
  // meshes.
  if (!colors.painted()) return hash;
  for (const Color& c : colors.patches) hash = render::hashValue(c, hash);
  for (float v : {colors.patchSize, colors.hillFrom, colors.hillTo, colors.rockFrom, colors.rockTo, colors.peakFrom,
                  colors.peakTo})
    hash = render::hashValue(v, hash);
  for (const Color& c : {colors.floor, colors.hill, colors.rock, colors.peak}) hash = render::hashValue(c, hash);
  return render::hashValue(colors.seed, hash);
}

}  // namespace platform
