#pragma once
// Colours for a terrain mesh, by where each vertex lies: the valley floor in its base colour
// with patches of others over it (sand, grass, dirt), grassy ground as it rises, rock where
// it is steep and a colour of its own on the heights. Painted into the mesh's vertex
// colours, so the ground stays one mesh and one draw.
#include <vector>

#include "platform/engine/FieldTraits.h"
#include "platform/engine/Math.h"
#include "platform/render/MeshData.h"

namespace platform {

struct TerrainColors {
  Color floor{0, 0, 0, 0};  // alpha 0: no painting, the material's colour alone
  std::vector<Color> patches;
  float patchSize = 14;  // metres across a typical patch
  Color hill{0.4f, 0.5f, 0.28f, 1};
  float hillFrom = 0.3f, hillTo = 6;  // heights where the floor turns into the hill colour
  Color rock{0.45f, 0.42f, 0.38f, 1};
  float rockFrom = 0.35f, rockTo = 0.6f;  // steepness (1 - the normal's up part)
  Color peak{0.55f, 0.52f, 0.45f, 1};
  float peakFrom = 30, peakTo = 60;
  int seed = 5;

  bool painted() const { return floor.a > 0; }

  static void describeRecord(RecordFields<TerrainColors>& f) {
    f.field("floor", &TerrainColors::floor).field("patches", &TerrainColors::patches);
    f.field("patchSize", &TerrainColors::patchSize).field("hill", &TerrainColors::hill);
    f.field("hillFrom", &TerrainColors::hillFrom).field("hillTo", &TerrainColors::hillTo);
    f.field("rock", &TerrainColors::rock).field("rockFrom", &TerrainColors::rockFrom);
    f.field("rockTo", &TerrainColors::rockTo).field("peak", &TerrainColors::peak);
    f.field("peakFrom", &TerrainColors::peakFrom).field("peakTo", &TerrainColors::peakTo);
    f.field("seed", &TerrainColors::seed);
  }
};

// The colour of ground at local (x, z), `height` above the floor, with up-facing `normal`.
Color terrainColor(const TerrainColors& colors, float x, float z, float height, const Vec3& normal);
// Gives every vertex of `mesh` its colour (positions in the terrain's frame, y the height).
void paintTerrain(render::MeshData& mesh, const TerrainColors& colors);
std::uint64_t terrainColorsFingerprint(const TerrainColors& colors, std::uint64_t hash);

}  // namespace platform
