// Navigation through the engine layer: the patrol world as scene objects (a 200 x 200 m
// floor and 300 crates of half-extents 0.5 to 2 m, fixed seed, as BoxCollider components),
// its mesh built by the NavigationSystem from the scenery (and found again in memory, as a
// scene reload does), a frame of the engine with 0, 20 or 200 NavMeshAgent components
// patrolling between random points, and the mesh of the largest shipped scene.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"

namespace {

using namespace platform;

// Walks to a random point of the floor and picks another on arrival.
class Patrol : public Component {
 public:
  uint32_t seed = 1;
  void start() override {
    rng_.seed(seed);
    agent_ = gameObject().getComponent<NavMeshAgent>();
    next();
  }
  void update() override {
    if (agent_ && !agent_->pathPending() && agent_->remainingDistance() < 0.5f) next();
  }

 private:
  void next() {
    std::uniform_real_distribution<float> spot(-95.0f, 95.0f);
    if (agent_) agent_->SetDestination({spot(rng_), 0, spot(rng_)});
  }
  NavMeshAgent* agent_ = nullptr;
  std::mt19937 rng_;
};

struct PatrolWorld {
  Engine engine;
  NavigationSystem navigation{engine};

  explicit PatrolWorld(int agents) {
    physics::registerPhysicsTypes(engine.types());
    registerNavTypes(engine.types());
    box({0, -0.5f, 0}, {100, 0.5f, 100});
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> spot(-95.0f, 95.0f);
    std::uniform_real_distribution<float> half(0.5f, 2.0f);
    for (int i = 0; i < 300; ++i) {
      const Vec3 h{half(rng), half(rng), half(rng)};
      box({spot(rng), h.y, spot(rng)}, h);
    }
    for (int i = 0; i < agents; ++i) {
      GameObject* o = engine.createObject("Soldier " + std::to_string(i));
      o->transform().setPosition({spot(rng), 0, spot(rng)});
      auto* a = o->addComponent<NavMeshAgent>();
      a->speed = 3;
      a->radius = 0.4f;
      o->addComponent<Patrol>()->seed = static_cast<uint32_t>(i + 1);
    }
  }
  void box(const Vec3& centre, const Vec3& half) {
    GameObject* o = engine.createObject("Crate");
    o->transform().setPosition(centre);
    o->addComponent<BoxCollider>()->size = half * 2.0f;
  }
};

void BM_PatrolMeshBuild(benchmark::State& state) {
  PatrolWorld world(0);
  for (auto _ : state) {
    world.navigation.setSettings(world.navigation.settings());  // forgets the meshes it keeps
    benchmark::DoNotOptimize(world.navigation.mesh());
  }
  state.counters["triangles"] = static_cast<double>(world.navigation.stats().triangles);
  state.counters["polygons"] = world.navigation.stats().polygons;
  state.counters["cellSize"] = world.navigation.stats().cellSize;
}
BENCHMARK(BM_PatrolMeshBuild)->Unit(benchmark::kMillisecond);

// A scene loaded again: the scenery is gathered and recognised, the build is skipped.
void BM_PatrolMeshFromMemory(benchmark::State& state) {
  PatrolWorld world(0);
  world.navigation.mesh();
  for (auto _ : state) {
    world.navigation.rebuild();
    benchmark::DoNotOptimize(world.navigation.mesh());
  }
  state.counters["builds"] = world.navigation.stats().builds;
}
BENCHMARK(BM_PatrolMeshFromMemory)->Unit(benchmark::kMillisecond);

// One engine frame (behaviours asking their agents, the crowd step, objects placed).
void BM_PatrolAgentsFrame(benchmark::State& state) {
  PatrolWorld world(static_cast<int>(state.range(0)));
  world.engine.runFrames(30);
  for (auto _ : state) world.engine.frame();
  state.counters["agents"] = world.navigation.agentCount();
}
BENCHMARK(BM_PatrolAgentsFrame)->Arg(0)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// Only the parts of a scene that shape its navigation mesh: every other component is left
// out, so the scene loads without the game's own types. Content a scene defers (its levels)
// is read here and kept too: the mesh covers every level's scenery.
void keepScenery(ObjectDesc& o, const std::string& parentPath, Engine& engine) {
  std::erase_if(o.components, [&](const ComponentDesc& c) { return !engine.types().find(c.type); });
  const std::string path = parentPath.empty() ? o.name : parentPath + "/" + o.name;
  if (o.deferredChildren) {
    for (const nlohmann::json& child : *o.deferredChildren)
      o.children.push_back(parseObject(child, o.file, path, engine.prefabs()));
    o.deferredChildren.reset();
  }
  for (ObjectDesc& child : o.children) keepScenery(child, path, engine);
}

void BM_LargestShippedSceneMeshBuild(benchmark::State& state) {
  const std::string assets = COMMANDO_SOURCE_DIR "/assets";
  std::string largest;
  size_t most = 0;
  auto load = [&](Engine& engine, const std::string& file) {
    SceneDesc desc = parseSceneFile(file, file, engine.prefabs());
    for (ObjectDesc& o : desc.objects) keepScenery(o, "", engine);
    engine.unloadScene();
    SceneBuilder(engine).buildScene(desc);
  };
  EngineConfig config;
  config.assetDirectory = assets;
  Engine engine(config);
  physics::registerPhysicsTypes(engine.types());
  registerNavTypes(engine.types());
  NavigationSystem navigation(engine);
  for (const auto& entry : std::filesystem::directory_iterator(assets + "/scenes")) {
    if (entry.path().extension() != ".json" || entry.path().filename() == "build.json") continue;
    try {
      load(engine, entry.path().string());
    } catch (const SceneError& e) {
      state.SkipWithError(e.what());
      return;
    }
    navigation.mesh();
    if (navigation.stats().triangles > most) {
      most = navigation.stats().triangles;
      largest = entry.path().string();
    }
  }
  if (largest.empty()) {
    state.SkipWithError("no shipped scene has walkable scenery");
    return;
  }
  load(engine, largest);
  NavigationSettings settings = navigation.settings();
  settings.maxCellsAcross = static_cast<int>(state.range(0));
  for (auto _ : state) {
    navigation.setSettings(settings);
    benchmark::DoNotOptimize(navigation.mesh());
  }
  state.SetLabel(std::filesystem::path(largest).filename().string());
  state.counters["triangles"] = static_cast<double>(navigation.stats().triangles);
  state.counters["polygons"] = navigation.stats().polygons;
  state.counters["cellSize"] = navigation.stats().cellSize;
}
// With the default limit on cells across the level, and with none (0.2 m cells throughout).
BENCHMARK(BM_LargestShippedSceneMeshBuild)
    ->Arg(NavigationSettings{}.maxCellsAcross)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
