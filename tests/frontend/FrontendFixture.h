#pragma once
// An engine as the game runs it headless (physics, navigation, the UI, in-memory stored
// settings, the shipped build list) at a chosen frame rate, for the front end's scenes and
// for small scenes built in code.
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "core/Store.h"
#include "platform/app/AppServices.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/bullet/BulletBackend.h"
#include "platform/prefs/memory/MemoryPrefs.h"
#include "platform/ui/UiSystem.h"

namespace testing_support {

struct FrontendEngine {
  explicit FrontendEngine(double fps = 60)
      : engine([fps] {
          platform::EngineConfig c;
          c.assetDirectory = COMMANDO_ASSETS;
          c.fps = fps;
          return c;
        }()) {
    engine.provide<platform::prefs::Prefs>(&prefs);
    engine.provide<platform::app::AppServices>(&app);
    registerGameTypes(engine.types());
    std::vector<platform::SceneEntry> list;
    for (const auto& e : platform::readJsonFile(std::string(COMMANDO_ASSETS) + "/scenes/build.json"))
      list.push_back({e["name"], e["file"]});
    engine.scenes().setBuildList(list);
  }
  ~FrontendEngine() { engine.world().destroyAll(); }

  Vennik::Store store() { return Vennik::Store(prefs); }
  void load(const std::string& scene) {
    engine.scenes().loadNow(engine.scenes().resolve(scene));
    engine.frame();
  }
  platform::GameObject& find(const std::string& path) {
    platform::GameObject* o = engine.world().find(path);
    if (!o) throw std::runtime_error("no active object at " + path);
    return *o;
  }

  platform::prefs::MemoryPrefs prefs;
  platform::Engine engine;
  platform::physics::PhysicsSystem physics{engine, platform::physics::createBulletWorld()};
  platform::NavigationSystem nav{engine};
  platform::ui::UiSystem ui{engine};
  platform::app::AppServices app{engine, "com.vennik.commando", false};
};

}  // namespace testing_support
