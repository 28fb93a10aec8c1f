#pragma once
// Navigation server: a walkable mesh built from a scene's static geometry, queries on it
// (nearest walkable point, paths, walkability rays) and crowds of agents that walk it.
//
// What it does: builds once per scene from a NavGeometry (or loads a cached build), then
// answers queries; createAgents() makes a crowd whose agents steer around corners and each
// other towards their destinations, stepped by the caller.
// What it needs: a backend (Recast/Detour: platform/nav/recast/RecastBackend.h).
// No global state: meshes and crowds are independent objects.
// Limits:
// - One thread. Queries reuse internal search memory and are not safe to call concurrently.
// - Built for one agent size (radius, height, climb, slope). Agents of other sizes use it
//   as it is.
// - One tile: meant for levels up to a few hundred metres across.
// - Points are snapped to the mesh within 3 m sideways and 4 m up or down.
// - Areas 0..15 (area masks are 16 bits).
#include <memory>
#include <optional>
#include <vector>

#include "platform/nav/NavTypes.h"

namespace platform::nav {

class NavAgents;

class NavMesh {
 public:
  virtual ~NavMesh();

  virtual const NavBuildSettings& settings() const = 0;
  // The box the mesh was built in: the bounds of its source geometry.
  virtual NavBounds bounds() const = 0;
  virtual int polygonCount() const = 0;

  // The nearest walkable point (of an area in the mask) within maxDistance of `point`.
  virtual std::optional<NavHit> samplePosition(const Vec3& point, float maxDistance,
                                               uint32_t areaMask = kAllAreas) const = 0;
  // Corners of the shortest walk from `from` to `to`; Partial when `to` cannot be reached.
  virtual NavPath findPath(const Vec3& from, const Vec3& to,
                           uint32_t areaMask = kAllAreas) const = 0;
  // Walks a straight line along the mesh: nothing when it reaches `to`, else where a wall or
  // the mesh edge stopped it.
  virtual std::optional<NavHit> raycast(const Vec3& from, const Vec3& to,
                                        uint32_t areaMask = kAllAreas) const = 0;

  // Paths prefer cheap areas: crossing an area of cost 3 counts as three times as long.
  virtual void setAreaCost(int area, float cost) = 0;
  virtual float areaCost(int area) const = 0;

  // The built mesh as bytes, for a cache on disk; load it back with the backend's loader.
  virtual std::vector<uint8_t> serialize() const = 0;

  // A crowd walking this mesh. The mesh must outlive it.
  virtual std::unique_ptr<NavAgents> createAgents(const CrowdSettings& settings = {}) = 0;
};

}  // namespace platform::nav
