// One FireOneShot (aim cast, hit cast or pellets, hit resolution, effects) for a rifle and an
// 8-pellet shotgun, in the shipped gameplay scene with its soldiers and scenery.
#include <benchmark/benchmark.h>

#include "GameTypes.h"
#include "core/Store.h"
#include "platform/engine/Engine.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/bullet/BulletBackend.h"
#include "platform/prefs/memory/MemoryPrefs.h"
#include "weapons/WeaponBehavior.h"

using namespace platform;

namespace {

struct Gameplay {
  prefs::MemoryPrefs prefs;
  Engine engine{[] {
    EngineConfig c;
    c.assetDirectory = COMMANDO_ASSETS;
    return c;
  }()};
  physics::PhysicsSystem physics{engine, physics::createBulletWorld()};
  NavigationSystem nav{engine};
  Gameplay() {
    engine.provide<prefs::Prefs>(&prefs);
    registerGameTypes(engine.types());
    std::vector<SceneEntry> list;
    for (const auto& e : readJsonFile(std::string(COMMANDO_ASSETS) + "/scenes/build.json")) list.push_back({e["name"], e["file"]});
    engine.scenes().setBuildList(list);
    engine.scenes().loadNow(3);
    engine.runFrames(10);
  }
  ~Gameplay() { engine.world().destroyAll(); }
  WeaponBehavior* weapon(int slot) {
    auto* inventory = engine.world().findObjectOfType<fps::WeaponInventory>();
    GameObject* o = inventory->weaponOrder[slot].get();
    o->setActive(true);
    return o->getComponent<WeaponBehavior>();
  }
};

void fireOneShot(benchmark::State& state, int slot) {
  Gameplay g;
  WeaponBehavior* w = g.weapon(slot);
  for (auto _ : state) {
    w->startRoutine("FireOneShot");
    state.PauseTiming();
    w->stopAllRoutines();
    state.ResumeTiming();
  }
}

void BM_FireOneShotRifle(benchmark::State& state) { fireOneShot(state, 6); }
void BM_FireOneShotShotgun(benchmark::State& state) { fireOneShot(state, 3); }
BENCHMARK(BM_FireOneShotRifle);
BENCHMARK(BM_FireOneShotShotgun);

}  // namespace

BENCHMARK_MAIN();
