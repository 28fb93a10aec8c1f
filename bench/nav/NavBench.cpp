// Navigation costs on the patrol world: a 200 x 200 m floor with 300 crates (half-extents
// 0.5 to 2 m, fixed seed). Mesh build time, paths across it, nearest-point queries, and a
// crowd of 20 or 200 agents patrolling between random points.
#include <benchmark/benchmark.h>

#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/nav/NavAgents.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/recast/RecastBackend.h"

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
void BM_CrowdStep(benchmark::State& state) {
  auto mesh = buildRecastNavMesh(patrolGeometry());
  CrowdSettings settings;
  settings.maxAgents = 256;
  auto crowd = mesh->createAgents(settings);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> spot(-95.0f, 95.0f);
  std::vector<AgentId> agents;
  for (int i = 0; i < state.range(0); ++i) {
    AgentParams p;
    p.speed = 3.0f;
    const AgentId a = crowd->add({spot(rng), 0, spot(rng)}, p);
    crowd->setDestination(a, {spot(rng), 0, spot(rng)});
    agents.push_back(a);
  }
  for (int i = 0; i < 30; ++i) crowd->step(kStep);
  for (auto _ : state) {
    crowd->step(kStep);
    for (AgentId a : agents) {
      if (crowd->remainingDistance(a) < 0.5f) crowd->setDestination(a, {spot(rng), 0, spot(rng)});
      benchmark::DoNotOptimize(crowd->desiredVelocity(a));
    }
  }
  state.SetLabel(std::to_string(state.range(0)) + " agents");
}
BENCHMARK(BM_CrowdStep)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
