#include "platform/nav/recast/RecastBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <numbers>
#include <string_view>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <RecastAlloc.h>

namespace platform::nav {
namespace {

// Voxel grids beyond this (a 1.6 km square at 0.2 m) would eat gigabytes.
constexpr long long kMaxCells = 64ll * 1024 * 1024;
// Recast's tuning, in voxels or metres as noted, as its authors recommend for people-sized
// agents.
constexpr int kMinRegionCells = 8 * 8;  // islands smaller than this are dropped
constexpr int kMergeRegionCells = 20 * 20;  // watershed regions smaller than this are joined
constexpr int kMaxLayerOutlineCorners = 256;  // longer layer outlines go to watershed regions
constexpr float kMaxEdgeLength = 12.0f;     // metres
constexpr float kMaxSimplification = 1.3f;  // voxels
constexpr int kVertsPerPoly = 6;
constexpr float kDetailSampleCells = 6.0f;
constexpr float kDetailMaxErrorCells = 1.0f;
// Above every area code we hand out (1..16).
constexpr unsigned char kBlockedMark = RC_WALKABLE_AREA;

[[noreturn]] void fail(const std::string& what) { throw NavError("navigation: " + what); }

// Keeps Recast's own explanation of a failed step for our error message.
class BuildContext final : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }
  std::string lastError;
  // Regions whose outlines Recast could not close or whose holes it could not join to them:
  // it says so (errors, and warnings about merging holes) and goes on with a broken outline.
  int badOutlines = 0;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    const std::string_view text(msg, static_cast<size_t>(len));
    if (category == RC_LOG_ERROR) lastError = text;
    if (category == RC_LOG_ERROR || (category == RC_LOG_WARNING && text.starts_with("mergeHoles")))
      ++badOutlines;
  }
};

// Recast 1.5's merging of a region's holes into its outline reads one entry of a scratch
// array that it may not have written (the candidate of the hole's index, not the one being
// tried), as the vertex whose two edges a diagonal need not be tested against. Scratch memory
// handed to Recast comes filled with 0xff, so an unwritten entry names no vertex: every edge
// is tested, the mesh comes out the same on every build, and memory checkers stay quiet.
// (Regions with holes are common with layer regions.)
void* scratchFilled(size_t size, rcAllocHint hint) {
  void* p = std::malloc(size);
  if (p && hint == RC_ALLOC_TEMP) std::memset(p, 0xff, size);
  return p;
}
void installScratchAllocator() {
  static std::once_flag once;
  std::call_once(once, [] { rcAllocSetCustom(scratchFilled, std::free); });
}

struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using Owned = std::unique_ptr<T, RecastFree>;

bool positive(float v) { return std::isfinite(v) && v > 0.0f; }

// Recast's layer partition joins neighbouring regions without looking at their areas, and a
// region's polygons all take one area: a river inside a field would vanish into the field.
// Each area met within a region after its first becomes a region of its own; ground of one
// area keeps its regions as they are. (Patches of one area that lie apart within a region
// then share an id; Recast reports that when it traces them, and the build falls back.)
void splitRegionsByArea(rcCompactHeightfield& chf) {
  int next = 1;  // past every id in use (0 is no region)
  for (int i = 0; i < chf.spanCount; ++i) next = std::max(next, chf.spans[i].reg + 1);
  constexpr unsigned char kUnseen = 0xff;  // Recast's areas stay below 64
  std::vector<unsigned char> firstArea(static_cast<size_t>(next), kUnseen);
  std::vector<std::pair<unsigned, unsigned short>> moved;  // (region << 8 | area, new id)
  for (int i = 0; i < chf.spanCount; ++i) {
    const unsigned short reg = chf.spans[i].reg;
    if (reg == 0) continue;
    const unsigned char area = chf.areas[i];
    unsigned char& first = firstArea[reg];
    if (first == kUnseen) first = area;
    if (area == first) continue;
    const unsigned key = static_cast<unsigned>(reg) << 8 | area;
    auto it = std::find_if(moved.begin(), moved.end(), [key](const auto& m) { return m.first == key; });
    if (it == moved.end()) {
      if (next >= RC_BORDER_REG) fail("the floor splits into too many regions; raise the cell size");
      it = moved.insert(moved.end(), {key, static_cast<unsigned short>(next++)});
    }
    chf.spans[i].reg = it->second;
  }
  chf.maxRegions = static_cast<unsigned short>(next);
}

}  // namespace

void RecastBuilder::validate(const NavBuildSettings& s) {
  if (!positive(s.agentRadius)) fail("agent radius must be positive");
  if (!positive(s.agentHeight)) fail("agent height must be positive");
  if (!std::isfinite(s.maxClimb) || s.maxClimb < 0.0f) fail("max climb must not be negative");
  if (!(s.maxSlope > 0.0f && s.maxSlope < 90.0f)) fail("max slope must lie between 0 and 90");
  if (!positive(s.cellSize)) fail("cell size must be positive");
  if (!positive(s.cellHeight)) fail("cell height must be positive");
}

std::vector<unsigned char> RecastBuilder::build(const NavGeometry& geometry,
                                                const NavBuildSettings& s) {
  validate(s);
  if (geometry.empty()) fail("no geometry to build a navigation mesh from");
  installScratchAllocator();

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / s.cellSize);
  cfg.maxSimplificationError = kMaxSimplification;
  cfg.minRegionArea = kMinRegionCells;
  cfg.mergeRegionArea = kMergeRegionCells;
  cfg.maxVertsPerPoly = kVertsPerPoly;
  cfg.detailSampleDist = kDetailSampleCells * s.cellSize;
  cfg.detailSampleMaxError = kDetailMaxErrorCells * s.cellHeight;

  const auto& vertices = geometry.vertices();
  const float* verts = &vertices.front().x;
  const int nverts = static_cast<int>(vertices.size());
  rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (static_cast<long long>(cfg.width) * cfg.height > kMaxCells) {
    fail("the geometry spans " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
         " cells; raise the cell size");
  }

  // Each triangle's Recast area: ours plus one (Recast's 0 means blocked), or blocked when
  // too steep to stand on. Where triangles meet in one voxel the higher area wins, so ground
  // marked not walkable goes in as the highest area of all and is blocked after rasterising.
  const std::vector<int> tris(geometry.indices().begin(), geometry.indices().end());
  const int ntris = static_cast<int>(geometry.triangleCount());
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
  const float minUp = std::cos(s.maxSlope / 180.0f * std::numbers::pi_v<float>);
  for (int t = 0; t < ntris; ++t) {
    const int area = geometry.areas()[static_cast<size_t>(t)];
    if (area == kNotWalkableArea) {
      areas[static_cast<size_t>(t)] = kBlockedMark;
      continue;
    }
    const Vec3& a = vertices[static_cast<size_t>(tris[3 * t])];
    const Vec3& b = vertices[static_cast<size_t>(tris[3 * t + 1])];
    const Vec3& c = vertices[static_cast<size_t>(tris[3 * t + 2])];
    const Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len > 0.0f && n.y / len > minUp)
      areas[static_cast<size_t>(t)] = static_cast<unsigned char>(area + 1);
  }

  BuildContext ctx;
  auto step = [&ctx](bool ok, const char* what) {
    if (!ok)
      fail(std::string(what) + " failed" + (ctx.lastError.empty() ? "" : ": " + ctx.lastError));
  };

  Owned<rcHeightfield> solid(rcAllocHeightfield());
  step(solid && rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                    cfg.ch),
       "voxel grid");
  step(rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), ntris, *solid,
                            cfg.walkableClimb),
       "rasterising");
  if (std::find(areas.begin(), areas.end(), kBlockedMark) != areas.end()) {
    for (int i = 0; i < solid->width * solid->height; ++i) {
      for (rcSpan* span = solid->spans[i]; span; span = span->next) {
        if (span->area == kBlockedMark) span->area = RC_NULL_AREA;
      }
    }
  }
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  step(chf && rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf),
       "compacting");
  solid.reset();
  step(rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf), "eroding by the agent radius");
  // Layer regions rather than watershed ones: about as good for paths, and a large open
  // floor partitions in a sixth of the time (no distance field either). A layer region
  // keeps the obstacles inside it as holes, which Recast joins into its outline; where an
  // outline then gets too long to triangulate quickly (the cost grows with the cube of its
  // corners: a yard of 300 crates took a minute and a half) or cannot be traced at all
  // (rough ground can do that), the floor is partitioned again the watershed way.
  step(rcBuildLayerRegions(&ctx, *chf, 0, cfg.minRegionArea), "regions");
  splitRegionsByArea(*chf);
  auto traceOutlines = [&] {
    Owned<rcContourSet> traced(rcAllocContourSet());
    step(traced &&
             rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *traced),
         "contours");
    return traced;
  };
  Owned<rcContourSet> contours = traceOutlines();
  int longestOutline = 0;
  for (int i = 0; i < contours->nconts; ++i)
    longestOutline = std::max(longestOutline, contours->conts[i].nverts);
  if (ctx.badOutlines > 0 || longestOutline > kMaxLayerOutlineCorners) {
    step(rcBuildDistanceField(&ctx, *chf), "distance field");
    step(rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea), "regions");
    contours = traceOutlines();
  }
  Owned<rcPolyMesh> polys(rcAllocPolyMesh());
  step(polys && rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys), "polygons");
  Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  step(detail && rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist,
                                       cfg.detailSampleMaxError, *detail),
       "height detail");
  chf.reset();
  contours.reset();

  if (polys->npolys == 0) fail("the geometry has no walkable surface for this agent size");
  if (polys->nverts >= 0xffff) {
    fail("the mesh has " + std::to_string(polys->nverts) +
         " vertices, too many for one tile; raise the cell size");
  }
  // Back to our area numbers; a polygon's flags carry its area bit for the query filters.
  for (int i = 0; i < polys->npolys; ++i) {
    const int area = polys->areas[i] - 1;
    polys->areas[i] = static_cast<unsigned char>(area);
    polys->flags[i] = static_cast<unsigned short>(areaBit(area));
  }

  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.maxClimb;
  std::memcpy(params.bmin, polys->bmin, sizeof params.bmin);
  std::memcpy(params.bmax, polys->bmax, sizeof params.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) fail("packing the Detour tile failed");
  std::vector<unsigned char> tile(data, data + size);
  dtFree(data);
  return tile;
}

}  // namespace platform::nav
