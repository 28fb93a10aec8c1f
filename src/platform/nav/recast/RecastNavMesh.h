#pragma once
// Private to the Recast backend: a NavMesh over one Detour tile, with the query memory its
// answers reuse.
#include <array>
#include <memory>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/nav/NavMesh.h"

namespace platform::nav {

class RecastNavMesh final : public NavMesh {
 public:
  // Takes a Detour tile (built or loaded). Throws NavError when Detour refuses it.
  RecastNavMesh(std::vector<unsigned char> tile, const NavBuildSettings& settings);
  ~RecastNavMesh() override;

  const NavBuildSettings& settings() const override { return settings_; }
  NavBounds bounds() const override;
  int polygonCount() const override;
  std::optional<NavHit> samplePosition(const Vec3& point, float maxDistance,
                                       uint32_t areaMask) const override;
  NavPath findPath(const Vec3& from, const Vec3& to, uint32_t areaMask) const override;
  std::optional<NavHit> raycast(const Vec3& from, const Vec3& to, uint32_t areaMask) const override;
  void setAreaCost(int area, float cost) override;
  float areaCost(int area) const override;
  std::vector<uint8_t> serialize() const override;
  std::unique_ptr<NavAgents> createAgents(const CrowdSettings& settings) override;

  // --- for the crowd ---
  // How far points are looked for around a snapped position.
  static constexpr float kSnapHorizontal = 3.0f;
  static constexpr float kSnapVertical = 4.0f;

  dtNavMesh& detour() { return *mesh_; }
  const dtNavMesh& detour() const { return *mesh_; }
  dtQueryFilter filter(uint32_t areaMask) const;
  // The nearest polygon (and point on it) within the snap box; 0 when there is none.
  dtPolyRef snap(const Vec3& point, const dtQueryFilter& filter, Vec3& onMesh) const;
  // Corners of the path through `corridor` from `start` to `end`.
  float straightLength(const Vec3& start, const Vec3& end, const dtPolyRef* corridor,
                       int count) const;
  // A fresh path search, as polygons and corners.
  NavPath search(dtPolyRef startRef, const Vec3& start, dtPolyRef endRef, const Vec3& end,
                 const dtQueryFilter& filter) const;
  dtNavMeshQuery& query() const { return *query_; }

 private:
  struct DetourFree {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
  };

  NavBuildSettings settings_;
  std::vector<unsigned char> tile_;  // Detour points into it; it must stay put
  std::unique_ptr<dtNavMesh, DetourFree> mesh_;
  std::unique_ptr<dtNavMeshQuery, DetourFree> query_;
  std::array<float, kAreaCount> areaCosts_;
  // Scratch for searches, kept to spare allocations per query.
  mutable std::vector<dtPolyRef> polys_;
  mutable std::vector<float> corners_;
};

}  // namespace platform::nav
