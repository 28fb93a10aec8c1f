/*
 * Keeps one walkable mesh and one crowd for the running scene and moves the enabled agents over it
 * once a frame. Work is lazy: loading a scene, changing settings or asking for a rebuild sets
 * dirty_, and the next frame start, query or sync goes through ready(), which collects the
 * scenery, looks the mesh up in the cache or builds it, and joins the enrolled agents to a new
 * crowd. epoch_ ties each agent to the crowd it last tried, since ids from one crowd mean nothing
 * in the next. In sync, agents first hand their state to the crowd, then it steps, then they take
 * the results back.
 */
#include "platform/nav/NavigationSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/SceneGeometry.h"
#include "platform/nav/recast/RecastBackend.h"

namespace platform {

NavBackend NavBackend::recast() {
  return {[](const nav::NavGeometry& g, const nav::NavBuildSettings& s) { return nav::buildRecastNavMesh(g, s); },
          [](const std::vector<uint8_t>& bytes) { return nav::loadRecastNavMesh(bytes); },
          nav::kRecastRecipe};
}

// The members initialise in declaration order, so cache_ reads settings_ and backend_ once they
// are filled; the parameters themselves have been moved from by then.
NavigationSystem::NavigationSystem(Engine& engine, NavigationSettings settings, NavBackend backend)
    : engine_(engine),
      settings_(std::move(settings)),
      backend_(std::move(backend)),
      cache_(settings_.meshesInMemory, settings_.cacheFolder, backend_.load,
             [this](const std::string& line) { warn(line); }) {
  engine_.provide<NavigationSystem>(this);
  engine_.addSubsystem(this);
}

NavigationSystem::~NavigationSystem() {
  dropCrowd();
  engine_.removeSubsystem(this);
  engine_.provide<NavigationSystem>(nullptr);
}

NavigationSystem* NavigationSystem::of(const Engine& engine) { return engine.service<NavigationSystem>(); }

// Capacity and folder are fixed when a cache is constructed, so it is replaced whole: meshes held
// in memory are forgotten, files in the folder stay.
void NavigationSystem::setSettings(NavigationSettings settings) {
  dropCrowd();
  settings_ = std::move(settings);
  cache_ = nav::NavMeshCache(settings_.meshesInMemory, settings_.cacheFolder, backend_.load,
                             [this](const std::string& line) { warn(line); });
  dirty_ = true;
}

void NavigationSystem::warn(const std::string& line) { engine_.log().warn(line); }

nav::NavMesh* NavigationSystem::mesh() {
  ready();
  return mesh_.get();
}

std::optional<nav::NavHit> NavigationSystem::samplePosition(const Vec3& point, float maxDistance, uint32_t areaMask) {
  nav::NavMesh* m = mesh();
  return m ? m->samplePosition(point, maxDistance, areaMask) : std::nullopt;
}

// Without a mesh the default NavPath comes back: Invalid, with no corners.
nav::NavPath NavigationSystem::calculatePath(const Vec3& from, const Vec3& to, uint32_t areaMask) {
  nav::NavMesh* m = mesh();
  return m ? m->findPath(from, to, areaMask) : nav::NavPath{};
}

// The cache is kept, so if the scenery turns out unchanged, the fingerprint matches and the next
// use gets the same mesh without a build.
void NavigationSystem::rebuild() {
  dropCrowd();
  dirty_ = true;
  warnedEmpty_ = false;
}

// Ids are cleared so that no agent carries one into the next crowd; its target_ stays for join()
// to use. The crowd goes before the mesh, which must outlive it.
void NavigationSystem::dropCrowd() {
  for (auto& r : agents_)
    if (NavMeshAgent* a = r.get()) a->id_ = {};
  crowd_.reset();
  mesh_.reset();
}

nav::NavBuildSettings NavigationSystem::buildSettingsFor(const nav::NavGeometry& geometry) const {
  nav::NavBuildSettings build = settings_.build;
  if (settings_.maxCellsAcross <= 0) return build;
  Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const Vec3& v : geometry.vertices()) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  // With a limit of 1000 cells, a level 400 m across gets 400 / 1000 = 0.4 m cells instead of 0.2
  // m; one 100 m across would need 0.1 m and keeps 0.2 m. Height plays no part.
  const float across = std::max(hi.x - lo.x, hi.z - lo.z);
  build.cellSize = std::max(build.cellSize, across / static_cast<float>(settings_.maxCellsAcross));
  return build;
}

bool NavigationSystem::ready() {
  if (!dirty_ || building_) return crowd_ != nullptr;
  building_ = true;
  // Cleared before the attempt, so a scene that builds nothing is not collected again on each use;
  // building_ turns away calls that arrive during the build.
  dirty_ = false;
  dropCrowd();
  stats_.triangles = 0;
  stats_.polygons = 0;
  std::shared_ptr<nav::NavMesh> built;
  bool nothingWalkable = false;
  try {
    const nav::NavGeometry geometry = collectSceneGeometry(engine_.world(), settings_.walkableLayers);
    stats_.triangles = geometry.triangleCount();
    nothingWalkable = geometry.empty();
    if (!nothingWalkable) {
      const nav::NavBuildSettings build = buildSettingsFor(geometry);
      stats_.cellSize = build.cellSize;
      // The key is taken from the settings after coarsening, so it describes the cells the mesh
      // really has.
      const uint64_t key = geometry.fingerprint(build, backend_.recipe);
      nav::NavMeshCache::Source from = nav::NavMeshCache::Source::None;
      built = cache_.find(key, &from);
      if (from == nav::NavMeshCache::Source::Memory) ++stats_.memoryHits;
      if (from == nav::NavMeshCache::Source::Disk) {
        ++stats_.diskHits;
        if (settings_.note) settings_.note("navigation: mesh read from the cache, " + cache_.fileFor(key).string());
      }
      if (!built) {
        const auto start = std::chrono::steady_clock::now();
        built = backend_.build(geometry, build);
        stats_.lastBuildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++stats_.builds;
        // The mesh is remembered in memory whatever this returns; true means a file was written,
        // which is when the note names one.
        const bool cached = cache_.insert(key, built);
        if (settings_.note) {
          char took[32];
          std::snprintf(took, sizeof took, "%.2f", stats_.lastBuildSeconds);
          settings_.note(std::string("navigation: mesh built in ") + took + " s" +
                         (cached ? ", cached as " + cache_.fileFor(key).string() : std::string()));
        }
      }
      crowd_ = built->createAgents(settings_.crowd);
      mesh_ = std::move(built);
      stats_.polygons = mesh_->polygonCount();
    }
  } catch (const nav::NavError& e) {
    crowd_.reset();
    mesh_.reset();
    warn(std::string("navigation: the scene's mesh cannot be built: ") + e.what());
  }
  // Counts failed builds too. The first build makes it 1, so an agent's epoch of 0 matches no
  // crowd.
  ++epoch_;
  building_ = false;

  std::erase_if(agents_, [](const Ref<NavMeshAgent>& r) { return !r; });
  if (!crowd_) {
    if (nothingWalkable && !agents_.empty() && !warnedEmpty_) {
      warnedEmpty_ = true;
      warn("navigation: the scene has no walkable scenery; its " + std::to_string(agents_.size()) +
           " agent(s) stand still");
    }
    return false;
  }
  // Walks a copy, so the loop stays valid if agents_ changes while agents join.
  for (const Ref<NavMeshAgent>& r : std::vector<Ref<NavMeshAgent>>(agents_))
    if (NavMeshAgent* a = r.get()) join(*a);
  return true;
}

bool NavigationSystem::join(NavMeshAgent& a) {
  if (!crowd_) return false;
  if (a.epoch_ == epoch_ && a.id_ && crowd_->isValid(a.id_)) return true;
  // Recorded before the attempt, so sync() does not retry an agent that failed to join on every
  // frame.
  a.epoch_ = epoch_;
  a.id_ = {};
  const Vec3 foot = a.transform().position() - Vec3(0, a.baseOffset, 0);
  try {
    a.pushed_ = a.params();
    a.id_ = crowd_->add(foot, a.pushed_);
  } catch (const nav::NavError& e) {
    if (!a.warnedOffMesh_) {
      a.warnedOffMesh_ = true;
      warn("NavMeshAgent on \"" + a.gameObject().path() + "\" stays put: " + e.what());
    }
    return false;
  }
  a.warnedOffMesh_ = false;
  crowd_->setRotation(a.id_, a.transform().rotation());
  a.writtenRotation_ = a.transform().rotation();
  a.pushedStopped_ = a.isStopped;
  if (a.isStopped) crowd_->setStopped(a.id_, true);
  a.placeAt(crowd_->position(a.id_));
  // A destination kept from an earlier crowd is asked for again, and forgotten if the new mesh has
  // no walkable point near it.
  if (a.target_ && !crowd_->setDestination(a.id_, *a.target_)) a.target_.reset();
  return true;
}

void NavigationSystem::enroll(NavMeshAgent& agent) {
  agents_.push_back(&agent);
  // A scene that had nothing walkable may have gained scenery since: look again at the
  // next use rather than never.
  if (!dirty_ && !crowd_) dirty_ = true;
  // While a build is due the agent just waits in the list; ready() joins it with the others.
  if (!dirty_) join(agent);
}

void NavigationSystem::withdraw(NavMeshAgent& agent) {
  if (crowd_ && agent.id_) crowd_->remove(agent.id_);
  agent.id_ = {};
  agent.epoch_ = 0;
  std::erase_if(agents_, [&](const Ref<NavMeshAgent>& r) { return !r || r.get() == &agent; });
}

void NavigationSystem::beginFrame(Engine&) {
  // The scene's first frame: every object of the scene has woken, so the scenery is all
  // there, and no behaviour has started yet.
  if (dirty_) ready();
}

void NavigationSystem::sync(Engine& engine) {
  if (!ready()) return;
  std::vector<NavMeshAgent*> walking;
  walking.reserve(agents_.size());
  for (const Ref<NavMeshAgent>& r : std::vector<Ref<NavMeshAgent>>(agents_)) {
    NavMeshAgent* a = r.get();
    if (!a) continue;
    if (a->epoch_ != epoch_) join(*a);
    if (!a->id_ || !crowd_->isValid(a->id_)) continue;
    a->pull(*crowd_);
    walking.push_back(a);
  }
  const float dt = engine.time().deltaTime;
  // At zero scaled time the step is skipped, but pull and push still run.
  if (dt > 0) crowd_->step(dt);
  for (NavMeshAgent* a : walking) a->push(*crowd_);
}

void NavigationSystem::sceneUnloaded(Engine&) {
  // The next scene brings its own scenery; survivors of the load rejoin on its mesh.
  dropCrowd();
  dirty_ = true;
  warnedEmpty_ = false;
}

void registerNavTypes(TypeRegistry& registry) { registry.add<NavMeshAgent>("NavMeshAgent"); }

}  // namespace platform
