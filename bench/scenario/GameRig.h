#pragma once
// The game as the executable sets it up headless (physics, navigation with an optional mesh
// cache on disk, the virtual audio device with an optional sound cache, the UI, app
// services), with stored settings in memory so that runs leave nothing behind, and each
// subsystem's share of a frame timed.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "core/Store.h"
#include "platform/app/AppServices.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/bullet/BulletBackend.h"
#include "platform/prefs/memory/MemoryPrefs.h"
#include "platform/ui/UiSystem.h"

namespace scenario {

// Where a frame's time goes; logic is the rest (behaviours, their queries, UI, scheduling).
enum Part { Physics, Navigation, Audio, kParts };

// Stands in for a subsystem in the engine's list and adds its time to one part.
class TimedSubsystem : public platform::Subsystem {
 public:
  TimedSubsystem(platform::Subsystem& inner, double& seconds) : inner_(inner), seconds_(seconds) {}
  void beginFrame(platform::Engine& e) override { timed([&] { inner_.beginFrame(e); }); }
  void fixedStep(platform::Engine& e, float dt) override { timed([&] { inner_.fixedStep(e, dt); }); }
  void sync(platform::Engine& e) override { timed([&] { inner_.sync(e); }); }
  void render(platform::Engine& e) override { timed([&] { inner_.render(e); }); }
  void endFrame(platform::Engine& e) override { timed([&] { inner_.endFrame(e); }); }
  void sceneUnloaded(platform::Engine& e) override { inner_.sceneUnloaded(e); }

 private:
  template <class F>
  void timed(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  platform::Subsystem& inner_;
  double& seconds_;
};

struct GameRig {
  static constexpr int kGameplayScene = 3;

  platform::prefs::MemoryPrefs prefs;
  std::unique_ptr<platform::Engine> engine;
  std::unique_ptr<platform::physics::PhysicsSystem> physics;
  std::unique_ptr<platform::NavigationSystem> navigation;
  std::unique_ptr<platform::audio::AudioSystem> audio;
  std::unique_ptr<platform::ui::UiSystem> ui;
  std::unique_ptr<platform::app::AppServices> app;
  double partSeconds[kParts] = {};
  std::vector<std::unique_ptr<TimedSubsystem>> timers;

  // The game keeps the sounds it synthesises in its data folder, so past its first launch a
  // scene load reads them back instead of making them: the load scenario does the same with
  // a folder of its own, filled once (untimed) when this build's synthesiser has nothing there.
  static std::filesystem::path warmSoundCache(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_empty(folder / platform::audio::ClipLibrary::synthesiserVersion(), ec) || ec) {
      platform::audio::ClipLibrary clips = platform::audio::ClipLibrary::synthesised();
      clips.keepIn(folder);
      clips.synthesiseAll();
    }
    return folder;
  }

  explicit GameRig(double fps = 60, const std::string& navCache = "", const std::filesystem::path& soundCache = {}) {
    platform::EngineConfig config;
    config.assetDirectory = COMMANDO_ASSETS;
    config.fps = fps;
    engine = std::make_unique<platform::Engine>(config);
    registerGameTypes(engine->types());
    std::vector<platform::SceneEntry> list;
    for (const auto& e : platform::readJsonFile(std::string(COMMANDO_ASSETS) + "/scenes/build.json"))
      list.push_back({e["name"], e["file"]});
    engine->scenes().setBuildList(list);
    engine->provide<platform::prefs::Prefs>(&prefs);
    app = std::make_unique<platform::app::AppServices>(*engine, "com.vennik.commando", false);
    engine->provide<platform::app::AppServices>(app.get());
    physics = std::make_unique<platform::physics::PhysicsSystem>(*engine, platform::physics::createBulletWorld());
    platform::NavigationSettings nav;
    nav.cacheFolder = navCache;
    navigation = std::make_unique<platform::NavigationSystem>(*engine, nav);
    audio = platform::audio::AudioSystem::install(*engine, true, [](const std::string&) {}, {}, soundCache);
    ui = std::make_unique<platform::ui::UiSystem>(*engine);
  }
  ~GameRig() {
    for (auto& t : timers) engine->removeSubsystem(t.get());
    engine->world().destroyAll();
    ui.reset();
    audio.reset();
    navigation.reset();
    physics.reset();
  }

  // From here on each frame's physics, navigation and audio time is added up by part. The
  // subsystems keep their order: they are taken out and put back behind their timers.
  void timeParts() {
    struct Entry {
      platform::Subsystem* system;
      Part part;
    };
    const std::vector<Entry> order{{physics.get(), Physics}, {navigation.get(), Navigation}, {audio.get(), Audio}};
    for (const Entry& e : order) engine->removeSubsystem(e.system);
    engine->removeSubsystem(ui.get());
    for (const Entry& e : order) {
      timers.push_back(std::make_unique<TimedSubsystem>(*e.system, partSeconds[e.part]));
      engine->addSubsystem(timers.back().get());
    }
    engine->addSubsystem(ui.get());
  }

  void loadGameplay(int level) {
    Vennik::Store::of(*engine).set(Vennik::keys::SelectedLevel, level);
    engine->scenes().loadNow(kGameplayScene);
    engine->frame();
  }

  platform::GameObject* find(const std::string& path) {
    const size_t slash = path.find('/');
    for (platform::GameObject* root : engine->world().rootObjects()) {
      if (root->name() != path.substr(0, slash)) continue;
      if (slash == std::string::npos) return root;
      if (platform::Transform* t = root->transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
  }
};

}  // namespace scenario
