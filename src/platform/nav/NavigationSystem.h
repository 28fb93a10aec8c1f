#pragma once
// Navigation in the engine: the NavigationSystem subsystem and service, and the NavMeshAgent
// component (NavMeshAgent.h) that behaviours steer.
//
// What it does: builds the running scene's walkable mesh from its static scenery (solid
// colliders that no rigid body carries, on the walkable layers) in the scene's first frame,
// or sooner when something asks for it; keeps recent meshes in memory, and on disk when
// given a folder, keyed by the geometry, so reloading a scene skips the build; answers the
// nearest-walkable-point query; steps the crowd of agents at the frame's sync with scaled
// time and puts their objects where the agents stand, facing where they walk.
// What it needs: the engine core, the physics components (they describe the scenery) and
// the navigation server with its Recast/Detour backend.
// Limits: scenery that code adds, moves or removes after the build is not seen until
// rebuild(); a level wider than maxCellsAcross cells is built with coarser cells; spheres
// and capsules count as the eight-sided prisms that enclose them; the mesh is built for the
// settings' agent radius and height; an agent that starts more than 3 m sideways or 4 m up
// or down from the mesh cannot join it, stays put and says so once.
// Destroy it before the Engine it was installed in.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Subsystem.h"
#include "platform/nav/NavAgents.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshCache.h"

namespace platform {

class Engine;
class NavMeshAgent;
class TypeRegistry;

struct NavigationSettings {
  nav::NavBuildSettings build;
  // Layers whose static colliders make up the walkable scenery (and its obstacles).
  uint32_t walkableLayers = 0xFFFFFFFFu;
  // A level wider than this many cells of build.cellSize is built with cells just large
  // enough to fit: build time grows with the square of the cell count (a 400 m level at
  // 0.2 m cells takes seconds). 0 keeps the cell size whatever the level.
  int maxCellsAcross = 1000;
  nav::CrowdSettings crowd{256, 2.0f};
  size_t meshesInMemory = 4;
  std::string cacheFolder;  // empty: no cache on disk
  // Told where each scene's mesh came from (built, or read back from the cache folder), for
  // whoever watches: the terminal with --verbose, the page's console. May be empty.
  std::function<void(const std::string&)> note;
};

// How meshes are made and read back; Recast/Detour unless a test brings its own.
struct NavBackend {
  std::function<std::unique_ptr<nav::NavMesh>(const nav::NavGeometry&, const nav::NavBuildSettings&)> build;
  std::function<std::unique_ptr<nav::NavMesh>(const std::vector<uint8_t>&)> load;
  // Goes into the cache key: a new recipe (same geometry, another mesh) leaves the meshes
  // cached by an older one alone.
  uint32_t recipe = 0;
  static NavBackend recast();
};

struct NavBuildStats {
  int builds = 0;        // meshes that had to be built
  int memoryHits = 0;    // meshes found in memory
  int diskHits = 0;      // meshes read from the cache folder
  size_t triangles = 0;  // of the current mesh's source geometry
  int polygons = 0;      // of the current mesh
  float cellSize = 0;    // the current mesh was built with
  double lastBuildSeconds = 0;
};

class NavigationSystem final : public Subsystem {
 public:
  // Provides itself as the engine's NavigationSystem service and joins the frame.
  explicit NavigationSystem(Engine& engine, NavigationSettings settings = {},
                            NavBackend backend = NavBackend::recast());
  ~NavigationSystem() override;
  NavigationSystem(const NavigationSystem&) = delete;
  NavigationSystem& operator=(const NavigationSystem&) = delete;

  static NavigationSystem* of(const Engine& engine);

  const NavigationSettings& settings() const { return settings_; }
  // New settings take effect with the next build, which the next use asks for.
  void setSettings(NavigationSettings settings);

  // The mesh of the running scene, built now if it is due; null when the scene has nothing
  // walkable.
  nav::NavMesh* mesh();
  // The nearest walkable point (of an area in the mask) within maxDistance of `point`.
  std::optional<nav::NavHit> samplePosition(const Vec3& point, float maxDistance, uint32_t areaMask = nav::kAllAreas);
  // The shortest walk between two points; Invalid without a mesh.
  nav::NavPath calculatePath(const Vec3& from, const Vec3& to, uint32_t areaMask = nav::kAllAreas);
  // Forgets the mesh; the next use builds it from the scenery as it stands. Agents rejoin and
  // head on to their destinations.
  void rebuild();
  bool built() const { return !dirty_; }
  const NavBuildStats& stats() const { return stats_; }
  int agentCount() const { return crowd_ ? crowd_->count() : 0; }

  // Subsystem hooks.
  void beginFrame(Engine&) override;
  void sync(Engine&) override;
  void sceneUnloaded(Engine&) override;

 private:
  friend class NavMeshAgent;
  void enroll(NavMeshAgent& agent);
  void withdraw(NavMeshAgent& agent);
  // Builds the mesh when due and places every waiting agent; true when there is a crowd.
  bool ready();
  bool join(NavMeshAgent& agent);
  nav::NavBuildSettings buildSettingsFor(const nav::NavGeometry& geometry) const;
  void dropCrowd();
  void warn(const std::string& line);

  Engine& engine_;
  NavigationSettings settings_;
  NavBackend backend_;
  nav::NavMeshCache cache_;
  std::shared_ptr<nav::NavMesh> mesh_;
  std::unique_ptr<nav::NavAgents> crowd_;  // walks mesh_; goes first
  std::vector<Ref<NavMeshAgent>> agents_;  // enabled agents, in enable order
  uint64_t epoch_ = 0;                     // counts crowds, so an agent tries each new one once
  bool dirty_ = true;
  bool building_ = false;
  bool warnedEmpty_ = false;
  NavBuildStats stats_;
};

// Registers NavMeshAgent.
void registerNavTypes(TypeRegistry& registry);

}  // namespace platform
