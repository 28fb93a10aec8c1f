// Hot physics queries in a patrol-sized world: a 200 x 200 m floor, 300 static crates
// (half-extents 0.5 to 2 m, fixed seed) and N kinematic capsules walking between two points
// at 3 m/s, each sweeping ahead against the crates and casting one line-of-sight ray per step.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/BulletBackend.h"

namespace {

using namespace platform::physics;

// Times a physics world through the PhysicsWorld interface: whole steps with walkers or falling
// spheres, world set-up, and single ray, sphere-cast and overlap queries. Each benchmark builds
// its own PatrolWorld, whose constructor fills the world and the walker list from one seeded
// generator, so equal sizes give equal layouts. The query benchmarks step the world once before
// timing; only the patrol benchmark moves the walkers, through PatrolWorld::step. Crates sit on
// layer 1 and capsules on layer 2, which lets a query's mask pick either group.
constexpr float kStep = 1.0f / 60.0f;
constexpr float kWalkSpeed = 3.0f;
constexpr float kCapsuleRadius = 0.4f;
constexpr float kCapsuleHeight = 1.8f;
const Vec3 kLookTarget{0.0f, 1.6f, 0.0f};

// Both end points are at the height of the body's centre, 0.9 m, which puts the capsule's feet on
// the floor at y = 0.
struct Walker {
  BodyId body;
  Vec3 a;
  Vec3 b;
  bool towardsB = true;
};

struct PatrolWorld {
  std::unique_ptr<PhysicsWorld> world = createBulletWorld();
  std::vector<Walker> walkers;
  // Crates draw their numbers before the walkers do, so the crate layout is the same for every
  // walker count.
  std::mt19937 rng{2024};

  explicit PatrolWorld(int capsules) {
    BodyDesc floorBody;
    ColliderDesc floor;
    floor.shape = BoxShape{{100.0f, 0.5f, 100.0f}};
    // The slab is 0.5 m thick on either side of its centre, so lowering it by 0.5 puts the walking
    // surface at y = 0.
    floor.localPose.position = {0, -0.5f, 0};
    world->createCollider(world->createBody(floorBody), floor);

    std::uniform_real_distribution<float> spot(-95.0f, 95.0f);
    std::uniform_real_distribution<float> half(0.5f, 2.0f);
    for (int i = 0; i < 300; ++i) {
      const Vec3 h{half(rng), half(rng), half(rng)};
      BodyDesc crate;
      crate.pose.position = {spot(rng), h.y, spot(rng)};
      ColliderDesc box;
      box.shape = BoxShape{h};
      box.layer = 1;
      world->createCollider(world->createBody(crate), box);
    }
    for (int i = 0; i < capsules; ++i) {
      Walker w;
      w.a = {spot(rng), kCapsuleHeight * 0.5f, spot(rng)};
      w.b = {spot(rng), kCapsuleHeight * 0.5f, spot(rng)};
      BodyDesc d;
      d.type = BodyType::Kinematic;
      d.pose.position = w.a;
      w.body = world->createBody(d);
      ColliderDesc c;
      c.shape = CapsuleShape{kCapsuleRadius, kCapsuleHeight};
      c.layer = 2;
      world->createCollider(w.body, c);
      walkers.push_back(w);
    }
  }

  // One fixed step of the patrol: every walker sweeps, moves (stopping at crates), looks.
  void step() {
    // Half of the capsule's straight part: 0.5 * 1.8 - 0.4 = 0.5, so the sphere centres given to
    // the sweep lie 0.5 m below and above the body's centre.
    const float half = 0.5f * kCapsuleHeight - kCapsuleRadius;
    for (Walker& w : walkers) {
      Pose p = world->pose(w.body);
      const Vec3 goal = w.towardsB ? w.b : w.a;
      Vec3 to = goal - p.position;
      to.y = 0.0f;
      const float left = glm::length(to);
      // Arrival uses up the walker's turn, with no move or sight line in this step. It also keeps
      // the division by left below away from zero.
      if (left < 0.1f) {
        w.towardsB = !w.towardsB;
        continue;
      }
      const Vec3 dir = to / left;
      // A full stride is 3 / 60 = 0.05 m. As left is at least 0.1 here, the minimum only starts to
      // matter if the speed or the step grows.
      float travel = std::min(left, kWalkSpeed * kStep);
      const auto blocked =
          world->capsuleCast(p.position - Vec3(0, half, 0), p.position + Vec3(0, half, 0),
                             kCapsuleRadius, dir, travel, layerBit(1));
      if (blocked) {
        // Keeps a 1 cm gap to the crate. A hit at 0.03 m leaves a move of 0.02 m; a hit at 0.01 m
        // or nearer leaves none, and the walker turns back.
        travel = std::max(0.0f, blocked->distance - 0.01f);
        if (travel == 0.0f) w.towardsB = !w.towardsB;
      }
      p.position += dir * travel;
      world->movePose(w.body, p);
      const Vec3 feet = p.position - Vec3(0, 0.5f * kCapsuleHeight, 0);
      const Vec3 eye = feet + Vec3(0, 0.7f, 0);
      // The line runs from 0.7 m above the feet to a point over the middle of the floor. The mask
      // admits crates only, so other capsules cannot block it.
      benchmark::DoNotOptimize(world->linecast(eye, kLookTarget, layerBit(1)));
    }
    world->step(kStep);
  }
};

void BM_PatrolStep(benchmark::State& state) {
  PatrolWorld patrol(static_cast<int>(state.range(0)));
  for (int i = 0; i < 60; ++i) patrol.step();  // settle the broad phase
  for (auto _ : state) patrol.step();
  state.SetLabel(std::to_string(state.range(0)) + " capsules");
}
BENCHMARK(BM_PatrolStep)->Arg(0)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// The world is a local of the loop body, so the figure covers building it, one step and tearing it
// down.
void BM_PatrolSetUp(benchmark::State& state) {
  for (auto _ : state) {
    PatrolWorld patrol(200);
    patrol.world->step(kStep);
    benchmark::DoNotOptimize(patrol.world.get());
  }
}
BENCHMARK(BM_PatrolSetUp)->Unit(benchmark::kMillisecond);

// Rays in the patrol world with 200 capsules: short (10 m), spread (100 m, any direction),
// and long line-of-sight rays from corner to corner.
void BM_Raycast(benchmark::State& state) {
  PatrolWorld patrol(200);
  patrol.world->step(kStep);
  const float length = static_cast<float>(state.range(0));
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> spot(-90.0f, 90.0f);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::vector<std::pair<Vec3, Vec3>> rays;
  // The rays are made in advance so that random number generation stays out of the timed loop.
  for (int i = 0; i < 1024; ++i) {
    const Vec3 from{spot(rng), 1.0f, spot(rng)};
    Vec3 dir{unit(rng), 0.2f * unit(rng), unit(rng)};
    // Only the 300 m run gets here. The ray is aimed through the middle at the mirrored point:
    // from (80, 1, 50) the direction is (-160, 0, -100), towards (-80, 1, -50).
    if (length > 150.0f) dir = Vec3(-from.x, 0.0f, -from.z) * 2.0f;
    rays.emplace_back(from, dir);
  }
  size_t i = 0;
  for (auto _ : state) {
    // 1024 is a power of two, so the mask wraps the index and ray 0 follows ray 1023.
    const auto& [from, dir] = rays[i++ & 1023];
    benchmark::DoNotOptimize(patrol.world->raycast(from, dir, length));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Raycast)->Arg(10)->Arg(100)->Arg(300)->ArgName("metres");

void BM_SphereCast(benchmark::State& state) {
  PatrolWorld patrol(200);
  patrol.world->step(kStep);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> spot(-90.0f, 90.0f);
  for (auto _ : state) {
    const Vec3 from{spot(rng), 1.0f, spot(rng)};
    benchmark::DoNotOptimize(patrol.world->sphereCast(from, 0.12f, {1, 0, 0.3f}, 3.0f));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SphereCast);

// Impact alerts: every relay within 10 m of a bullet's landing point.
void BM_OverlapSphere10m(benchmark::State& state) {
  PatrolWorld patrol(200);
  patrol.world->step(kStep);
  std::mt19937 rng(13);
  std::uniform_real_distribution<float> spot(-90.0f, 90.0f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        patrol.world->overlapSphere({spot(rng), 1.0f, spot(rng)}, 10.0f, layerBit(2)));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OverlapSphere10m);

// Grenades and casings: dynamic bodies bouncing among the crates.
void BM_DynamicStep(benchmark::State& state) {
  PatrolWorld patrol(0);
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> spot(-20.0f, 20.0f);
  for (int i = 0; i < state.range(0); ++i) {
    BodyDesc d;
    d.type = BodyType::Dynamic;
    // Start heights are 0.3 m apart, more than the 0.2 m diameter, so no two spheres overlap at
    // first. Sphere 99 starts at 34.7 m.
    d.pose.position = {spot(rng), 5.0f + 0.3f * static_cast<float>(i), spot(rng)};
    d.velocity = {spot(rng) * 0.2f, 0.0f, spot(rng) * 0.2f};
    ColliderDesc c;
    c.shape = SphereShape{0.1f};
    c.restitution = 0.4f;
    patrol.world->createCollider(patrol.world->createBody(d), c);
  }
  // The world carries on from one iteration to the next, so the mix of falling, bouncing and later
  // steps in the average depends on how many iterations run.
  for (auto _ : state) patrol.world->step(kStep);
  state.SetLabel(std::to_string(state.range(0)) + " bodies");
}
BENCHMARK(BM_DynamicStep)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
