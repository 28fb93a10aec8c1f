/*
 * Answers path, position and ray queries on a navigation mesh held as one Detour tile, and turns
 * that tile into cache bytes and back. The tile comes either from a build or from cache bytes that
 * passed the header, checksum and tile checks, and the constructor then lets Detour work on it in
 * place. Path and ray queries make a filter from the area mask and the current costs, snap their
 * points or start onto the mesh, and let Detour search from there. The queries are const but share
 * query_ and its scratch buffers, so calls on one mesh must not overlap.
 */
#include "platform/nav/recast/RecastNavMesh.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include <DetourCommon.h>

#include "platform/nav/recast/DetourCrowdAgents.h"
#include "platform/nav/recast/DetourTileCheck.h"
#include "platform/nav/recast/RecastBackend.h"
#include "platform/nav/recast/RecastBuilder.h"

namespace platform::nav {
namespace {

// When the nodes run out, Detour goes on with what it has, so a long search can end as a partial
// path.
constexpr int kMaxSearchNodes = 8192;
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;

// The cache file: our header, then Detour's tile exactly as it lives in memory.
constexpr char kMagic[4] = {'C', 'N', 'A', 'V'};
constexpr uint32_t kFormatVersion = 1;
// Copied to and from the file byte for byte, in the machine's own layout and byte order. Changing,
// adding or moving a field therefore needs a new kFormatVersion, or old files would be misread.
struct CacheHeader {
  char magic[4];
  uint32_t version;
  float settings[6];
  uint32_t tileSize;
  uint64_t checksum;
};

// Each byte is mixed in before the multiplication, so the order of bytes counts as well as their
// values. Changing either constant makes every existing cache file fail its check.
uint64_t checksum(const unsigned char* data, size_t size) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
  return h;
}

[[noreturn]] void fail(const std::string& what) { throw NavError("navigation: " + what); }

bool finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The polygon, among those a box query visits, with the point nearest `center`.
class NearestPoint final : public dtPolyQuery {
 public:
  // Keeps a reference and a pointer, so the query and the centre must outlive this object.
  NearestPoint(const dtNavMeshQuery& query, const float* center) : query_(query), center_(center) {}
  // Detour may hand over the polygons of one query in several batches, so the best so far lives in
  // members. Of two equally near polygons the first one stays.
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float closest[3];
      if (dtStatusFailed(query_.closestPointOnPoly(refs[i], center_, closest, nullptr))) continue;
      const float d = dtVdistSqr(center_, closest);
      if (d < bestDistance) {
        bestDistance = d;
        best = refs[i];
        dtVcopy(point, closest);
      }
    }
  }

  // Stays 0, which is no polygon, when no candidate gave a closest point.
  dtPolyRef best = 0;
  float bestDistance = FLT_MAX;
  float point[3] = {0, 0, 0};

 private:
  const dtNavMeshQuery& query_;
  const float* center_;
};

}  // namespace

std::unique_ptr<NavMesh> buildRecastNavMesh(const NavGeometry& geometry,
                                            const NavBuildSettings& settings) {
  return std::make_unique<RecastNavMesh>(RecastBuilder::build(geometry, settings), settings);
}

std::unique_ptr<NavMesh> loadRecastNavMesh(const std::vector<uint8_t>& bytes) {
  CacheHeader header;
  if (bytes.size() < sizeof header) fail("cached mesh is truncated");
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) fail("data is not a cached mesh");
  if (header.version != kFormatVersion) {
    fail("cached mesh has format " + std::to_string(header.version) + ", expected " +
         std::to_string(kFormatVersion));
  }
  // The subtraction cannot wrap, because the size was compared with the header above. The match
  // must be exact, so extra bytes at the end are refused too.
  if (bytes.size() - sizeof header != header.tileSize) fail("cached mesh is truncated");
  const unsigned char* tile = bytes.data() + sizeof header;
  if (checksum(tile, header.tileSize) != header.checksum) fail("cached mesh is damaged");
  NavBuildSettings settings{header.settings[0], header.settings[1], header.settings[2],
                            header.settings[3], header.settings[4], header.settings[5]};
  // The checksum covers the tile alone, so the settings from the header need their own check.
  RecastBuilder::validate(settings);
  // The checksum only says the file is as written; it says nothing about who wrote it.
  if (const std::string wrong = checkDetourTile(tile, header.tileSize); !wrong.empty()) fail("cached mesh: " + wrong);
  return std::make_unique<RecastNavMesh>(std::vector<unsigned char>(tile, tile + header.tileSize),
                                         settings);
}

// Detour keeps pointers into tile_ rather than a copy, so tile_ must not be resized or replaced
// while mesh_ is in use.
RecastNavMesh::RecastNavMesh(std::vector<unsigned char> tile, const NavBuildSettings& settings)
    : settings_(settings), tile_(std::move(tile)) {
  areaCosts_.fill(1.0f);
  if (tile_.size() < sizeof(dtMeshHeader)) fail("mesh data is truncated");
  mesh_.reset(dtAllocNavMesh());
  query_.reset(dtAllocNavMeshQuery());
  if (!mesh_ || !query_) fail("out of memory");
  // No DT_TILE_FREE_DATA: the tile belongs to us.
  const dtStatus status = mesh_->init(tile_.data(), static_cast<int>(tile_.size()), 0);
  if (dtStatusFailed(status)) {
    fail(dtStatusDetail(status, DT_WRONG_VERSION) ? "mesh data is from another Detour version"
                                                  : "Detour rejected the mesh data");
  }
  if (dtStatusFailed(query_->init(mesh_.get(), kMaxSearchNodes))) fail("query set-up failed");
  polys_.resize(kMaxPathPolys);
  // Three floats per corner: 512 corners take 1536 floats.
  corners_.resize(3 * kMaxCorners);
}

RecastNavMesh::~RecastNavMesh() = default;

// The mesh is initialised from a single tile, so tile 0 holds all of it.
NavBounds RecastNavMesh::bounds() const {
  const dtMeshHeader* h = detour().getTile(0)->header;
  return {{h->bmin[0], h->bmin[1], h->bmin[2]}, {h->bmax[0], h->bmax[1], h->bmax[2]}};
}

int RecastNavMesh::polygonCount() const { return detour().getTile(0)->header->polyCount; }

// A polygon passes if its flags share a bit with the mask, so a mask of 0 lets nothing through.
// The costs are copied in, so a later setAreaCost() affects only filters made after it.
dtQueryFilter RecastNavMesh::filter(uint32_t areaMask) const {
  dtQueryFilter f;
  f.setIncludeFlags(static_cast<unsigned short>(areaMask & kAllAreas));
  f.setExcludeFlags(0);
  for (int i = 0; i < kAreaCount; ++i) f.setAreaCost(i, areaCosts_[static_cast<size_t>(i)]);
  return f;
}

// Returns 0 for a point that is not finite, a failed lookup or no matching polygon in the box;
// onMesh means something only when the result is not 0. The extents reach that far to each side of
// the point.
dtPolyRef RecastNavMesh::snap(const Vec3& point, const dtQueryFilter& f, Vec3& onMesh) const {
  if (!finite(point)) return 0;
  const float extents[3] = {kSnapHorizontal, kSnapVertical, kSnapHorizontal};
  dtPolyRef ref = 0;
  if (dtStatusFailed(query_->findNearestPoly(&point.x, extents, &f, &ref, &onMesh.x))) return 0;
  return ref;
}

std::optional<NavHit> RecastNavMesh::samplePosition(const Vec3& point, float maxDistance,
                                                    uint32_t areaMask) const {
  if (!finite(point) || !std::isfinite(maxDistance) || maxDistance < 0.0f) return std::nullopt;
  const dtQueryFilter f = filter(areaMask);
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  NearestPoint nearest(*query_, &point.x);
  query_->queryPolygons(&point.x, extents, &f, &nearest);
  // The box reaches further than maxDistance at its corners. With a maxDistance of 2, a point 3
  // away can lie in the box, but 9 > 4 turns it down here.
  if (!nearest.best || nearest.bestDistance > maxDistance * maxDistance) return std::nullopt;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  detour().getTileAndPolyByRefUnsafe(nearest.best, &tile, &poly);
  NavHit hit;
  hit.position = {nearest.point[0], nearest.point[1], nearest.point[2]};
  // Straight up whatever the slope of the ground.
  hit.normal = {0, 1, 0};
  hit.distance = std::sqrt(nearest.bestDistance);
  hit.area = poly->getArea();
  return hit;
}

// Finds the corridor of polygons into polys_, then pulls it tight into corners, which are copied
// out of corners_ because the next query overwrites it. Both points must already lie on their
// polygons. A failed search returns the path as default-constructed.
NavPath RecastNavMesh::search(dtPolyRef startRef, const Vec3& start, dtPolyRef endRef,
                              const Vec3& end, const dtQueryFilter& f) const {
  NavPath path;
  int count = 0;
  const dtStatus status = query_->findPath(startRef, endRef, &start.x, &end.x, &f, polys_.data(),
                                           &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return path;
  // An unreachable target: walk as near to it as the last reachable polygon allows.
  const bool partial =
      polys_[static_cast<size_t>(count - 1)] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
  Vec3 target = end;
  if (polys_[static_cast<size_t>(count - 1)] != endRef) {
    query_->closestPointOnPoly(polys_[static_cast<size_t>(count - 1)], &end.x, &target.x, nullptr);
  }
  int corners = 0;
  query_->findStraightPath(&start.x, &target.x, polys_.data(), count, corners_.data(), nullptr,
                           nullptr, &corners, kMaxCorners, 0);
  path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  path.corners.reserve(static_cast<size_t>(corners));
  for (int i = 0; i < corners; ++i) {
    const float* c = &corners_[static_cast<size_t>(3 * i)];
    path.corners.emplace_back(c[0], c[1], c[2]);
  }
  return path;
}

NavPath RecastNavMesh::findPath(const Vec3& from, const Vec3& to, uint32_t areaMask) const {
  // The same filter serves the snapping and the search, so both ends land on polygons the search
  // may enter.
  const dtQueryFilter f = filter(areaMask);
  Vec3 start;
  Vec3 end;
  const dtPolyRef startRef = snap(from, f, start);
  const dtPolyRef endRef = snap(to, f, end);
  if (!startRef || !endRef) return {};
  return search(startRef, start, endRef, end, f);
}

// Adds up the distances between corners: (0,0,0), (3,0,4), (3,0,10) gives 5 + 6 = 11. Without a
// corridor, or if Detour fails, it falls back to the direct distance. It overwrites corners_.
float RecastNavMesh::straightLength(const Vec3& start, const Vec3& end, const dtPolyRef* corridor,
                                    int count) const {
  int corners = 0;
  if (count <= 0 ||
      dtStatusFailed(query_->findStraightPath(&start.x, &end.x, corridor, count, corners_.data(),
                                              nullptr, nullptr, &corners, kMaxCorners, 0))) {
    return glm::length(end - start);
  }
  float total = 0.0f;
  for (int i = 1; i < corners; ++i) {
    total +=
        dtVdist(&corners_[static_cast<size_t>(3 * (i - 1))], &corners_[static_cast<size_t>(3 * i)]);
  }
  return total;
}

std::optional<NavHit> RecastNavMesh::raycast(const Vec3& from, const Vec3& to,
                                             uint32_t areaMask) const {
  const dtQueryFilter f = filter(areaMask);
  Vec3 start;
  const dtPolyRef startRef = snap(from, f, start);
  // Off the mesh, the walk is blocked before it begins.
  if (!startRef || !finite(to)) return NavHit{from, Vec3(0.0f), 0.0f, kWalkableArea};
  float t = 0.0f;
  float normal[3] = {0, 0, 0};
  int visited = 0;
  query_->raycast(startRef, &start.x, &to.x, &f, &t, normal, polys_.data(), &visited,
                  kMaxPathPolys);
  // Detour reports FLT_MAX when the ray reaches its end without meeting a wall, and a fraction of
  // the way otherwise.
  if (t == FLT_MAX) return std::nullopt;
  NavHit hit;
  // The fraction counts from the snapped start, not from `from`: start x 2, target x 10 and t 0.25
  // put the hit at x 4.
  hit.position = start + (to - start) * t;
  const dtPolyRef last = visited > 0 ? polys_[static_cast<size_t>(visited - 1)] : startRef;
  // Detour casts the ray in the ground plane, so the interpolated y can float above or sink below
  // the floor. The height of the last polygon visited replaces it, and the interpolated one stays
  // if that lookup fails.
  float height = hit.position.y;
  if (dtStatusSucceed(query_->getPolyHeight(last, &hit.position.x, &height)))
    hit.position.y = height;
  hit.normal = {normal[0], normal[1], normal[2]};
  hit.distance = glm::length(hit.position - start);
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  detour().getTileAndPolyByRefUnsafe(last, &tile, &poly);
  hit.area = poly->getArea();
  return hit;
}

void RecastNavMesh::setAreaCost(int area, float cost) {
  if (area < 0 || area >= kAreaCount) fail("area " + std::to_string(area) + " is outside 0..15");
  // Detour's search estimates the remaining cost from the plain distance. A cost below 1 would
  // make that estimate too high, and the search could miss the cheapest path.
  if (!std::isfinite(cost) || cost < 1.0f) fail("area cost must be at least 1");
  areaCosts_[static_cast<size_t>(area)] = cost;
}

float RecastNavMesh::areaCost(int area) const {
  if (area < 0 || area >= kAreaCount) fail("area " + std::to_string(area) + " is outside 0..15");
  return areaCosts_[static_cast<size_t>(area)];
}

// The counterpart of loadRecastNavMesh(), which reads the six settings back by position, so their
// order must stay the same in both. The tile is not checked here.
std::vector<uint8_t> cacheFileBytes(const std::vector<unsigned char>& tile, const NavBuildSettings& settings) {
  CacheHeader header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.version = kFormatVersion;
  const float s[6] = {settings.agentRadius, settings.agentHeight, settings.maxClimb,
                      settings.maxSlope,    settings.cellSize,    settings.cellHeight};
  std::memcpy(header.settings, s, sizeof s);
  header.tileSize = static_cast<uint32_t>(tile.size());
  header.checksum = checksum(tile.data(), tile.size());
  std::vector<uint8_t> out(sizeof header + tile.size());
  std::memcpy(out.data(), &header, sizeof header);
  // An empty vector may give a null pointer, which memcpy must not receive even for zero bytes.
  if (!tile.empty()) std::memcpy(out.data() + sizeof header, tile.data(), tile.size());
  return out;
}

// Area costs are not written, so a mesh loaded from these bytes starts with every cost at 1.
std::vector<uint8_t> RecastNavMesh::serialize() const { return cacheFileBytes(tile_, settings_); }

std::unique_ptr<NavAgents> RecastNavMesh::createAgents(const CrowdSettings& settings) {
  return std::make_unique<DetourCrowdAgents>(*this, settings);
}

}  // namespace platform::nav
