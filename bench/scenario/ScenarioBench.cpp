// Whole-game scenarios, one per run, each printing one JSON line of figures. Run by
// scripts/perf-report, which repeats them interleaved and prints the table with budgets:
//
//   bench_scenario gameplay SOLDIERS [draw]
//                                        20 or 200 soldiers, all alerted, 60 s at 60 fps; with
//                                        draw, 10 s drawn at 1280x720 with every sample mixed
//                                        (set LP_NUM_THREADS), and the frames' p95 and p99
//   bench_scenario load NAV_CACHE_DIR    gameplay scene load to its first frame (sounds cached)
//   bench_scenario draw menu|level [FRAMES [PNG]]
//                                        one rasteriser frame at 1280x720 (set LP_NUM_THREADS);
//                                        more frames for a profile, a screenshot to compare
//   bench_scenario cadence               every automatic weapon held for 3 s at six frame rates
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "GameRig.h"
#include "Percentile.h"
#include "opponents/TerroristAI.h"
#include "platform/app/window/OffscreenRendering.h"
#include "platform/audio/virtual/VirtualAudioDevice.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlRenderer.h"
#include "weapons/GunDataManager.h"
#include "weapons/WeaponBehavior.h"

using namespace platform;
using nlohmann::json;
using scenario::GameRig;

namespace {

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Processor time of every thread of the process: the rasteriser's threads count too.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double ms(double s) { return std::round(s * 1e6) / 1e3; }

// Leaves the objective panel, as the player's first tap does.
void startLevel(GameRig& rig) {
  if (GameObject* close = rig.find("Canvas/ObjectivePanel/Close")) rig.ui->tap(*close);
  rig.engine->frame();
}

// Level 1 with `count` soldiers in rings round the player, all alerted: the shipped ones
// stay, the rest are the shipped soldier template placed where they can see him. The player
// takes no damage, so the fight lasts.
std::vector<TerroristAI*> alertedSoldiers(GameRig& rig, int count) {
  rig.loadGameplay(0);
  startLevel(rig);
  auto* player = rig.engine->world().findObjectOfType<fps::PlayerCharacter>();
  if (!player) throw std::runtime_error("no player in the gameplay scene");
  player->invulnerable = true;
  GameObject* level = rig.find("Level 1");
  const Vec3 centre = player->transform().position();
  const Prefab soldier{"soldiers/Soldier", rig.engine->prefabs().get("soldiers/Soldier")};
  int have = static_cast<int>(rig.engine->world().findObjectsOfType<TerroristAI>().size());
  for (int ring = 0; have < count; ++ring) {
    const float radius = 8.0f + 3.0f * static_cast<float>(ring);
    const int around = std::min(count - have, static_cast<int>(radius * 2 * std::numbers::pi_v<float> / 1.6f));
    for (int k = 0; k < around; ++k, ++have) {
      const float angle = (static_cast<float>(k) + 0.5f * static_cast<float>(ring % 2)) * 2 * std::numbers::pi_v<float> /
                          static_cast<float>(around);
      const Vec3 at = centre + Vec3(std::sin(angle), 0, std::cos(angle)) * radius;
      rig.engine->instantiate(soldier, Vec3(at.x, 0, at.z), math::lookRotation(centre - at), level);
    }
  }
  rig.engine->frame();
  auto soldiers = rig.engine->world().findObjectsOfType<TerroristAI>();
  for (TerroristAI* s : soldiers) s->setAlert();
  return soldiers;
}

int gameplay(int count, bool drawn) {
  GameRig rig(60);
  auto soldiers = alertedSoldiers(rig, count);
  rig.engine->runSeconds(1);  // everybody has found his feet and his aim
  rig.timeParts();            // the renderer, added after, draws last, as in the game
  // Drawn as a player sees it, with the sound mixed (into a recording emptied now and then).
  std::unique_ptr<app::OffscreenRendering> offscreen;
  render::GlRenderer* gl = nullptr;
  auto* mixing = dynamic_cast<audio::VirtualAudioDevice*>(&rig.audio->device());
  if (drawn) {
    app::OffscreenOptions options;
    options.size = {1280, 720};
    options.drawEachFrame = true;
    offscreen = std::make_unique<app::OffscreenRendering>(*rig.engine, options);
    if (!offscreen->hasPixels()) {
      std::cout << json{{"error", offscreen->fallbackReason()}}.dump() << "\n";
      return 1;
    }
    gl = dynamic_cast<render::GlRenderer*>(&offscreen->renderer());
    if (mixing) mixing->startRecording();
    rig.engine->runFrames(5);  // meshes and glyphs uploaded
  }
  const int frameCount = drawn ? 600 : 3600;
  std::vector<double> frames, parts[scenario::kParts], logic;
  // Counted through handles taken once: a scan of the whole world between frames would
  // push the frame's own data out of the caches, which nothing in the game does.
  const std::vector<Ref<TerroristAI>> watched(soldiers.begin(), soldiers.end());
  int firing = 0;
  for (int i = 0; i < frameCount; ++i) {
    double before[scenario::kParts];
    std::copy(std::begin(rig.partSeconds), std::end(rig.partSeconds), before);
    const double t0 = seconds();
    rig.engine->frame();
    if (gl) gl->finish();
    const double total = seconds() - t0;
    if (drawn && mixing && mixing->recording().size() > 4 * 48000 * 2) mixing->startRecording();
    double rest = total;
    for (int p = 0; p < scenario::kParts; ++p) {
      parts[p].push_back(rig.partSeconds[p] - before[p]);
      rest -= parts[p].back();
    }
    frames.push_back(total);
    logic.push_back(rest);
    for (const Ref<TerroristAI>& s : watched) firing += s && s->CanFire ? 1 : 0;
  }
  json out = {{"soldiers", rig.engine->world().findObjectsOfType<TerroristAI>().size()},
              {"alerted", std::count_if(soldiers.begin(), soldiers.end(), [](TerroristAI* s) { return s->isAlerted; })},
              {"firing_share", double(firing) / (double(frameCount) * double(soldiers.size()))},
              {"median_ms", ms(median(frames))},
              {"p95_ms", ms(scenario::percentile(frames, 0.95))},
              {"p99_ms", ms(scenario::percentile(frames, 0.99))},
              {"slowest_ms", ms(*std::max_element(frames.begin(), frames.end()))},
              {"slowest_at_s", double(std::max_element(frames.begin(), frames.end()) - frames.begin()) / 60.0},
              {"drawn", drawn},
              {"logic_ms", ms(median(logic))},
              {"physics_ms", ms(median(parts[scenario::Physics]))},
              {"navigation_ms", ms(median(parts[scenario::Navigation]))},
              {"audio_ms", ms(median(parts[scenario::Audio]))}};
  std::cout << out.dump() << "\n";
  return 0;
}

int load(const std::string& navCache) {
  GameRig rig(60, navCache, GameRig::warmSoundCache(BENCH_SOUND_CACHE));
  const double t0 = seconds();
  rig.loadGameplay(0);
  const double took = seconds() - t0;
  std::cout << json{{"load_ms", ms(took)}}.dump() << "\n";
  return 0;
}

int draw(const std::string& what, int frames, const std::string& picture) {
  GameRig rig(60);
  if (what == "menu") {
    rig.engine->scenes().loadNow(1);
    rig.engine->runFrames(10);
  } else {
    rig.loadGameplay(0);
    startLevel(rig);
    rig.engine->runSeconds(1);
  }
  app::OffscreenOptions options;
  options.size = {1280, 720};
  app::OffscreenRendering offscreen(*rig.engine, options);
  if (!offscreen.hasPixels()) {
    std::cout << json{{"error", offscreen.fallbackReason()}}.dump() << "\n";
    return 1;
  }
  auto* gl = dynamic_cast<render::GlRenderer*>(&offscreen.renderer());
  std::vector<double> cpu, wall;
  for (int i = 0; i < frames + 5; ++i) {
    rig.engine->frame();
    const double c0 = cpuSeconds(), w0 = seconds();
    offscreen.renderSystem().drawNow();
    if (gl) gl->finish();
    if (i >= 5) {  // the first frames upload meshes and glyphs
      cpu.push_back(cpuSeconds() - c0);
      wall.push_back(seconds() - w0);
    }
  }
  const render::FrameStats& stats = offscreen.renderer().lastFrameStats();
  std::cout << json{{"cpu_ms", ms(median(cpu))},
                    {"wall_ms", ms(median(wall))},
                    {"items", stats.drawItems},
                    {"drawn", stats.drawn},
                    {"culled", stats.culled},
                    {"draw_calls", stats.drawCalls},
                    {"triangles", stats.triangles},
                    {"lights", stats.lights},
                    {"overlay_batches", stats.overlayBatches},
                    {"overlay_vertices", stats.overlayVertices}}
                   .dump()
            << "\n";
  if (!picture.empty()) {
    if (const std::string problem = offscreen.screenshot(picture); !problem.empty()) {
      std::cerr << "bench_scenario: " << problem << "\n";
      return 1;
    }
  }
  return 0;
}

// Gaps between the scheduled starts of a held weapon's shots, against its fire rate: the
// largest distance of any start from where the rate puts it, in samples.
int cadence() {
  json out = json::object();
  for (int fps : {24, 30, 45, 60, 90, 144}) {
    for (int slot : {4, 5, 6}) {
      GameRig rig(fps);
      rig.loadGameplay(0);
      startLevel(rig);
      auto* inventory = rig.engine->world().findObjectOfType<fps::WeaponInventory>();
      auto* guns = rig.engine->world().findObjectOfType<GunDataManager>();
      if (!inventory || !guns) throw std::runtime_error("no weapons in the gameplay scene");
      guns->setWeapon(slot, 1000);
      rig.engine->runSeconds(4);  // switched to and reloaded
      GameObject* gun = inventory->weaponOrder[static_cast<size_t>(slot)].get();
      auto* weapon = gun->getComponent<WeaponBehavior>();
      weapon->bulletsLeft = 100000;
      std::vector<std::int64_t> starts;
      rig.engine->events().addSink([&](const json& e) {
        if (e["type"] == "sound" && e["scheduled"] == true && e["clip"] == weapon->fireSnd)
          starts.push_back(std::llround(e["start"].get<double>() * audio::kSampleRate));
      });
      GameObject* fire = rig.find("Canvas/HUD/Fire");
      if (!fire) throw std::runtime_error("no FIRE button");
      rig.ui->press(*fire);
      rig.engine->runSeconds(3);
      rig.ui->release(*fire);
      std::int64_t drift = 0;
      const double rate = weapon->fireRate * audio::kSampleRate;
      for (size_t k = 1; k < starts.size(); ++k)
        drift = std::max<std::int64_t>(drift, std::llabs(starts[k] - starts[0] - std::llround(double(k) * rate)));
      out[gun->name()][std::to_string(fps)] = {{"shots", starts.size()}, {"drift", drift}};
    }
  }
  std::cout << out.dump() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if ((args.size() == 2 || (args.size() == 3 && args[2] == "draw")) && args[0] == "gameplay")
      return gameplay(std::stoi(args[1]), args.size() == 3);
    if (args.size() == 2 && args[0] == "load") return load(args[1]);
    if (args.size() >= 2 && args.size() <= 4 && args[0] == "draw")
      return draw(args[1], args.size() > 2 ? std::stoi(args[2]) : 35, args.size() > 3 ? args[3] : "");
    if (args.size() == 1 && args[0] == "cadence") return cadence();
  } catch (const std::exception& e) {
    std::cerr << "bench_scenario: " << e.what() << "\n";
    return 1;
  }
  std::cerr << "usage: bench_scenario gameplay SOLDIERS [draw] | load NAV_CACHE_DIR | draw menu|level [FRAMES [PNG]] | cadence\n";
  return 2;
}
