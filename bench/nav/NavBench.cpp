// Navigation costs on the patrol world: a 200 x 200 m floor with 300 crates (half-extents
// 0.5 to 2 m, fixed seed). Mesh build time, paths across it, nearest-point queries, and a
// crowd of 20 or 200 agents patrolling between random points, and the same crowd sent
// somewhere new every second (as soldiers chasing the player are) through our agents and
// through Detour's crowd driven directly, for the cost our layer adds.
#include <benchmark/benchmark.h>

#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/nav/NavAgents.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/recast/RecastBackend.h"
#include "platform/nav/recast/RecastNavMesh.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

namespace {

using namespace platform::nav;

constexpr float kStep = 1.0f / 60.0f;

NavGeometry patrolGeometry() {
  NavGeometry g;
  g.addBox(glm::translate(glm::mat4(1.0f), {0, -0.5f, 0}), {100, 0.5f, 100});
  std::mt19937 rng(2024);
  std::uniform_real_distribution<float> spot(-95.0f, 95.0f);
  std::uniform_real_distribution<float> half(0.5f, 2.0f);
  for (int i = 0; i < 300; ++i) {
    const Vec3 h{half(rng), half(rng), half(rng)};
    g.addBox(glm::translate(glm::mat4(1.0f), {spot(rng), h.y, spot(rng)}), h);
  }
  return g;
}

void BM_BuildPatrolMesh(benchmark::State& state) {
  const NavGeometry g = patrolGeometry();
  int polys = 0;
  for (auto _ : state) polys = buildRecastNavMesh(g)->polygonCount();
  state.counters["polygons"] = polys;
}
BENCHMARK(BM_BuildPatrolMesh)->Unit(benchmark::kMillisecond);

void BM_FindPath(benchmark::State& state) {
  const auto built = buildRecastNavMesh(patrolGeometry());
  const NavMesh& mesh = *built;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> spot(-95.0f, 95.0f);
  size_t corners = 0;
  for (auto _ : state) {
    const NavPath p = mesh.findPath({spot(rng), 0, spot(rng)}, {spot(rng), 0, spot(rng)});
    corners += p.corners.size();
  }
  state.counters["corners"] =
      benchmark::Counter(static_cast<double>(corners), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FindPath)->Unit(benchmark::kMicrosecond);

void BM_SamplePosition(benchmark::State& state) {
  const auto built = buildRecastNavMesh(patrolGeometry());
  const NavMesh& mesh = *built;
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> spot(-95.0f, 95.0f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(mesh.samplePosition({spot(rng), 1.0f, spot(rng)}, 5.0f, 1));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SamplePosition);

// Each agent walks to a random point and picks another on arrival; the measured unit is
// one crowd step plus the per-agent reads a soldier makes every frame.
// `count` agents walking at 3 m/s, each sent to a random point, half a second under way.
struct Crowd {
  std::unique_ptr<NavMesh> mesh = buildRecastNavMesh(patrolGeometry());
  std::unique_ptr<NavAgents> agents;
  std::vector<AgentId> ids;
  std::mt19937 rng{3};
  std::uniform_real_distribution<float> spot{-95.0f, 95.0f};

  explicit Crowd(int count) {
    CrowdSettings settings;
    settings.maxAgents = 256;
    agents = mesh->createAgents(settings);
    for (int i = 0; i < count; ++i) {
      AgentParams p;
      p.speed = 3.0f;
      const AgentId a = agents->add({spot(rng), 0, spot(rng)}, p);
      agents->setDestination(a, {spot(rng), 0, spot(rng)});
      ids.push_back(a);
    }
    for (int i = 0; i < 30; ++i) agents->step(kStep);
  }
  Vec3 somewhere() { return {spot(rng), 0, spot(rng)}; }
};

void BM_CrowdStep(benchmark::State& state) {
  Crowd c(static_cast<int>(state.range(0)));
  NavAgents* crowd = c.agents.get();
  const std::vector<AgentId>& agents = c.ids;
  for (auto _ : state) {
    crowd->step(kStep);
    for (AgentId a : agents) {
      if (crowd->remainingDistance(a) < 0.5f) crowd->setDestination(a, c.somewhere());
      benchmark::DoNotOptimize(crowd->desiredVelocity(a));
    }
  }
  state.SetLabel(std::to_string(state.range(0)) + " agents");
}
BENCHMARK(BM_CrowdStep)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// Every agent is sent to a new random point once a second, a few agents each frame, and every
// frame each reads its remaining distance and its wished velocity, as a soldier does: new
// paths are often still being planned when they are read.
constexpr int kRetargetFrames = 60;

void BM_CrowdRetarget(benchmark::State& state) {
  Crowd c(static_cast<int>(state.range(0)));
  NavAgents* crowd = c.agents.get();
  const std::vector<AgentId>& agents = c.ids;
  size_t frame = 0;
  for (auto _ : state) {
    crowd->step(kStep);
    for (size_t i = 0; i < agents.size(); ++i) {
      if ((i + frame) % kRetargetFrames == 0) crowd->setDestination(agents[i], c.somewhere());
      benchmark::DoNotOptimize(crowd->remainingDistance(agents[i]));
      benchmark::DoNotOptimize(crowd->desiredVelocity(agents[i]));
    }
    ++frame;
  }
  state.SetLabel(std::to_string(state.range(0)) + " agents");
}
BENCHMARK(BM_CrowdRetarget)->Arg(200)->Unit(benchmark::kMicrosecond);

// The same through Detour's crowd alone, with the parameters our agents give it; the reads
// are what Detour has at hand (the straight distance to the target, the wished velocity).
void BM_CrowdRetargetRawDetour(benchmark::State& state) {
  auto built = buildRecastNavMesh(patrolGeometry());
  auto& mesh = dynamic_cast<RecastNavMesh&>(*built);
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(256, 2.0f, &mesh.detour());
  dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
  avoidance.velBias = 0.5f;
  avoidance.adaptiveDivs = 5;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 1;
  crowd->setObstacleAvoidanceParams(0, &avoidance);
  const dtQueryFilter filter = mesh.filter(kAllAreas);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> spot(-95.0f, 95.0f);
  auto target = [&](int agent) {
    Vec3 onMesh(0.0f);
    if (const dtPolyRef ref = mesh.snap({spot(rng), 0, spot(rng)}, filter, onMesh))
      crowd->requestMoveTarget(agent, ref, &onMesh.x);
  };
  std::vector<int> agents;
  for (int i = 0; i < state.range(0); ++i) {
    dtCrowdAgentParams d{};
    d.radius = 0.5f;
    d.height = 2.0f;
    d.maxAcceleration = 8.0f;
    d.maxSpeed = 3.0f;
    d.collisionQueryRange = d.radius * 12.0f;
    d.pathOptimizationRange = d.radius * 30.0f;
    d.separationWeight = 2.0f;
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    Vec3 onMesh(0.0f);
    mesh.snap({spot(rng), 0, spot(rng)}, filter, onMesh);
    const int a = crowd->addAgent(&onMesh.x, &d);
    target(a);
    agents.push_back(a);
  }
  for (int i = 0; i < 30; ++i) crowd->update(kStep, nullptr);
  size_t frame = 0;
  for (auto _ : state) {
    crowd->update(kStep, nullptr);
    for (size_t i = 0; i < agents.size(); ++i) {
      if ((i + frame) % kRetargetFrames == 0) target(agents[i]);
      const dtCrowdAgent* a = crowd->getAgent(agents[i]);
      benchmark::DoNotOptimize(dtVdist(a->npos, a->targetPos));
      benchmark::DoNotOptimize(a->dvel[0]);
    }
    ++frame;
  }
  dtFreeCrowd(crowd);
  state.SetLabel(std::to_string(state.range(0)) + " agents");
}
BENCHMARK(BM_CrowdRetargetRawDetour)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
