// One shot through WeaponBehavior::Fire for a rifle and an 8-pellet shotgun, in the shipped
// gameplay scene with its soldiers and scenery, audio included: the checks, the scheduled
// gunshot on the audio clock, the muzzle flash, the shell, the aim and hit casts (or the
// pellets), hit resolution and effects. Between shots, untimed, a frame lets the shell and
// the effects run and the magazine is topped up, so no shot waits for a reload.
#include <benchmark/benchmark.h>

#include "../scenario/GameRig.h"
#include "platform/fps/WeaponInventory.h"
#include "weapons/GunDataManager.h"
#include "weapons/WeaponBehavior.h"

using namespace platform;

namespace {

void fire(benchmark::State& state, int slot) {
  scenario::GameRig rig;
  rig.loadGameplay(0);
  if (GameObject* close = rig.find("Canvas/ObjectivePanel/Close")) rig.ui->tap(*close);
  auto* guns = rig.engine->world().findObjectOfType<GunDataManager>();
  auto* inventory = rig.engine->world().findObjectOfType<fps::WeaponInventory>();
  if (!guns || !inventory) {
    state.SkipWithError("no weapons in the gameplay scene");
    return;
  }
  guns->setWeapon(slot, 1000);
  rig.engine->runSeconds(4);  // switched to, reloaded and ready
  auto* weapon = inventory->weaponOrder[static_cast<size_t>(slot)]->getComponent<WeaponBehavior>();
  int shots = 0;
  for (auto _ : state) {
    const int before = weapon->bulletsLeft;
    weapon->Fire();
    state.PauseTiming();
    shots += weapon->bulletsLeft < before ? 1 : 0;
    // The next shot is due at once, as after a pause in firing.
    weapon->lastFireTime = -1e9;
    weapon->bulletsLeft = weapon->bulletsPerClip;
    rig.engine->frame();
    state.ResumeTiming();
  }
  state.counters["fired"] = benchmark::Counter(shots, benchmark::Counter::kAvgIterations);
}

void BM_FireRifle(benchmark::State& state) { fire(state, 6); }
void BM_FireShotgun(benchmark::State& state) { fire(state, 3); }
BENCHMARK(BM_FireRifle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FireShotgun)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
