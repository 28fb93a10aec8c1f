#pragma once
// The menu scene exactly as shipped, with the UI, headless audio, physics and navigation (so
// the gameplay scene can follow), stored settings in memory, and the event stream kept.
#include <gtest/gtest.h>

#include <memory>

#include "GameTypes.h"
#include "core/GameplayController.h"
#include "core/Store.h"
#include "frontend/UIManager.h"
#include "platform/app/AppServices.h"
#include "platform/app/Settings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/bullet/BulletBackend.h"
#include "platform/prefs/memory/MemoryPrefs.h"
#include "platform/ui/UiSystem.h"
#include "advertising/AdvertisingTypes.h"
#include "platform/sdk/AdSandbox.h"
#include "support/ShippedBuildList.h"

namespace testing_support {

struct MenuFixture : ::testing::Test {
  static constexpr int kMenuScene = 1;
  platform::prefs::MemoryPrefs prefs;
  platform::Engine engine{[] {
    platform::EngineConfig c;
    c.assetDirectory = COMMANDO_ASSETS;
    return c;
  }()};
  platform::app::Settings settings{nlohmann::json{
      {"moreGamesUrl", "https://play.google.com/store/apps/developer?id=Vennik+Games"},
      {"rateUsUrlPrefix", "https://play.google.com/store/apps/details?id="},
      {"privacyPolicyUrl", "https://www.vennikgames.com/privacy-policy"}}};
  platform::app::AppServices app{engine, "com.vennik.commando", false};
  platform::physics::PhysicsSystem physics{engine, platform::physics::createBulletWorld()};
  platform::NavigationSystem nav{engine};
  std::unique_ptr<platform::audio::AudioSystem> audio = platform::audio::AudioSystem::install(engine, true);
  platform::ui::UiSystem ui{engine};
  // The sandbox SDKs without networks: app events reach the stream, no advert ever fills.
  std::unique_ptr<platform::sdk::AdSandbox> ads;
  std::vector<nlohmann::json> events;
  Vennik::Store store{prefs};

  void SetUp() override {
    engine.provide<platform::prefs::Prefs>(&prefs);
    engine.provide<platform::app::AppServices>(&app);
    engine.provide<platform::app::Settings>(&settings);
    registerGameTypes(engine.types());
    engine.scenes().setBuildList(shippedBuildList());
    engine.events().addSink([this](const nlohmann::json& e) { events.push_back(e); });
    ads = std::make_unique<platform::sdk::AdSandbox>(engine, platform::sdk::SandboxOptions{});
    engine.log().clear();  // the sandbox's word on the missing networks is not the menu's
    GameplayController::next = false;
  }
  void TearDown() override {
    engine.world().destroyAll();
    ads.reset();
    resetAdvertisingStatics();
    GameplayController::next = false;
  }

  // Loads the menu and plays its first frame (start-up).
  UIManager& loadMenu() {
    engine.scenes().loadNow(kMenuScene);
    engine.frame();
    return *menu();
  }
  UIManager* menu() { return engine.world().findObjectOfType<UIManager>(); }
  void seconds(double s) { engine.runSeconds(s); }
  void frames(int n) { engine.runFrames(n); }

  // An object by its path from a scene root, inactive ones included.
  platform::GameObject& at(const std::string& path) {
    const size_t slash = path.find('/');
    for (platform::GameObject* root : engine.world().rootObjects()) {
      if (root->name() != path.substr(0, slash)) continue;
      if (slash == std::string::npos) return *root;
      if (platform::Transform* t = root->transform().find(path.substr(slash + 1))) return t->gameObject();
    }
    throw std::runtime_error("no object at " + path);
  }
  // A finger on the widget; "" when it landed, else why not.
  std::string tap(const std::string& path) { return ui.tap(at(path)); }
  std::string text(const std::string& path) { return at(path).getComponent<platform::ui::Text>()->text(); }

  std::vector<nlohmann::json> eventsOf(const std::string& type) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events)
      if (e["type"] == type) out.push_back(e);
    return out;
  }
  // Clips started by the sound player's sources since the last call.
  std::vector<std::string> soundsSince(size_t& mark) const {
    std::vector<std::string> out;
    for (; mark < events.size(); ++mark)
      if (events[mark]["type"] == "sound") out.push_back(events[mark].value("clip", ""));
    return out;
  }
  int warningsContaining(const std::string& part) {
    int n = 0;
    for (const std::string& w : engine.log().warnings())
      if (w.find(part) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace testing_support
