// The patrol workload through the engine layer: a 200 x 200 m floor, 300 static boxes
// (fixed seed), N kinematic capsules walking back and forth between two points at 3 m/s with
// collision against the boxes, each casting one line-of-sight ray per physics step.
// Prints one line per figure.
//
// How it differs from the peer's version of this workload (a kinematic body per agent that
// slides along the floor and the boxes, rays that can hit other agents): our mover casts its
// capsule one step ahead and turns back when blocked instead of sliding along the obstacle,
// it is placed rather than pushed out of contacts, and its line-of-sight ray leaves the
// walkers' own layer out, so it never hits another agent. Each of these makes a step
// cheaper than the peer's; compare the figures with that in mind.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/bullet/BulletBackend.h"

using namespace platform;
using WallClock = std::chrono::steady_clock;

namespace {

class Walker : public Component {
 public:
  Vec3 a{0}, b{0};
  bool toB = true;
  int sightHits = 0;
  void fixedUpdate() override {
    auto* physics = physics::PhysicsSystem::of(engine());
    const float dt = engine().time().deltaTime;
    const Vec3 target = toB ? b : a;
    Vec3 p = transform().position();
    Vec3 d = target - p;
    d.y = 0;
    const float dist = glm::length(d);
    if (dist < 0.2f) {
      toB = !toB;
      return;
    }
    const Vec3 dir = d / dist;
    const float step = std::min(dist, 3.0f * dt);
    const Vec3 p1 = p + Vec3(0, 0.4f, 0), p2 = p + Vec3(0, 1.4f, 0);
    auto hit = physics->capsuleCast(p1, p2, 0.4f, dir, step + 0.02f, ~physics::layerBit(8));
    if (hit) {
      toB = !toB;  // blocked: turn back
    } else {
      transform().setPosition(p + dir * step);
    }
    if (physics->linecast(p + Vec3(0, 0.7f, 0), Vec3(0, 1.6f, 0), ~physics::layerBit(8))) ++sightHits;
  }
};

long peakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

struct PatrolWorld {
  Engine engine;
  physics::PhysicsSystem physics{engine, physics::createBulletWorld()};
  PatrolWorld(int capsules) {
    engine.time().fixedDeltaTime = 1.0f / 60;
    Random rng(1234);
    GameObject* floor = engine.createObject("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    auto* f = floor->addComponent<BoxCollider>();
    f->size = {200, 1, 200};
    f->refresh();
    for (int i = 0; i < 300; ++i) {
      GameObject* box = engine.createObject("Box");
      const Vec3 half(rng.range(0.5f, 2.0f), rng.range(0.5f, 2.0f), rng.range(0.5f, 2.0f));
      box->transform().setPosition({rng.range(-95.0f, 95.0f), half.y, rng.range(-95.0f, 95.0f)});
      auto* c = box->addComponent<BoxCollider>();
      c->size = half * 2.0f;
      c->refresh();
    }
    for (int i = 0; i < capsules; ++i) {
      GameObject* o = engine.createObject("Walker");
      o->setLayer(8);
      auto* w = o->addComponent<Walker>();
      w->a = {rng.range(-90.0f, 90.0f), 0, rng.range(-90.0f, 90.0f)};
      w->b = {rng.range(-90.0f, 90.0f), 0, rng.range(-90.0f, 90.0f)};
      o->transform().setPosition(w->a);
      auto* rb = o->addComponent<Rigidbody>();
      rb->isKinematic = true;
      rb->applySettings();
      auto* cap = o->addComponent<CapsuleCollider>();
      cap->radius = 0.4f;
      cap->height = 1.8f;
      cap->center = {0, 0.9f, 0};
      cap->refresh();
    }
  }
};

}  // namespace

int main() {
  for (int n : {0, 20, 200}) {
    std::vector<double> perStep;
    double setupMs = 0;
    for (int run = 0; run < 3; ++run) {
      const auto t0 = WallClock::now();
      PatrolWorld w(n);
      w.engine.frame();
      setupMs = std::chrono::duration<double, std::milli>(WallClock::now() - t0).count();
      const auto t1 = WallClock::now();
      for (int i = 0; i < 600; ++i) w.engine.frame();  // one 1/60 s step per frame
      perStep.push_back(std::chrono::duration<double, std::micro>(WallClock::now() - t1).count() / 600);
    }
    std::sort(perStep.begin(), perStep.end());
    std::printf("patrol N=%d: %.1f us per step (median of 3; turn back when blocked, no sliding, rays miss agents), "
                "set-up %.1f ms, peak memory %ld KiB\n", n, perStep[1],
                setupMs, peakKb());
  }
  {
    PatrolWorld w(0);
    w.engine.frame();
    Random rng(7);
    for (auto [label, length] : {std::pair{"short 10 m", 10.0f}, {"100 m spread", 100.0f}, {"long line of sight", 280.0f}}) {
      const int count = 20000;
      const auto t0 = WallClock::now();
      int hits = 0;
      for (int i = 0; i < count; ++i) {
        const Vec3 from(rng.range(-90.0f, 90.0f), 1.0f, rng.range(-90.0f, 90.0f));
        const Vec3 dir = glm::normalize(Vec3(rng.range(-1.0f, 1.0f), 0.0f, rng.range(-1.0f, 1.0f)) + Vec3(1e-3f));
        hits += w.physics.raycast(from, dir, length) ? 1 : 0;
      }
      const double s = std::chrono::duration<double>(WallClock::now() - t0).count();
      std::printf("rays %s: %.0f per second (%d of %d hit)\n", label, count / s, hits, count);
    }
  }
  return 0;
}
