#pragma once
// The gameplay scene exactly as shipped, loaded into an engine with physics, navigation and
// in-memory stored settings, on the level chosen by the stored selection. The including test
// target defines COMMANDO_ASSETS.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "GameTypes.h"
#include "core/Store.h"
#include "platform/app/AppFocus.h"
#include "platform/app/AppServices.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Synthesiser.h"
#include "platform/audio/virtual/VirtualAudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/bullet/BulletBackend.h"
#include "platform/prefs/memory/MemoryPrefs.h"
#include "support/ShippedBuildList.h"

namespace testing_support {

struct ShippedGameplay : ::testing::Test {
  static constexpr int kGameplayScene = 3;
  platform::prefs::MemoryPrefs prefs;
  platform::Engine engine{[] {
    platform::EngineConfig c;
    c.assetDirectory = COMMANDO_ASSETS;
    return c;
  }()};
  platform::physics::PhysicsSystem physics{engine, platform::physics::createBulletWorld()};
  platform::NavigationSystem nav{engine};
  platform::app::AppServices app{engine, "com.vennik.commando", false};  // vibration and addresses as events
  platform::app::AppFocus focus{engine};  // the window's focus, reported by the test
  std::unique_ptr<platform::audio::AudioSystem> audio;

  // Before loading: a silent sound card playing the named clips, each play an event.
  void hear(std::initializer_list<const char*> clips) {
    platform::audio::ClipLibrary library;
    for (const char* name : clips) library.add(platform::audio::synthesiseClip(name));
    audio = std::make_unique<platform::audio::AudioSystem>(
        engine, std::make_unique<platform::audio::VirtualAudioDevice>(), std::move(library));
    engine.events().record(true);
  }
  size_t played(const std::string& clip) {
    size_t n = 0;
    for (const auto& e : engine.events().ofType("sound")) n += e["clip"] == clip;
    return n;
  }

  void loadGameplay(int selectedLevel = 0) {
    engine.provide<platform::prefs::Prefs>(&prefs);
    engine.provide<platform::app::AppServices>(&app);
    engine.provide<platform::app::AppFocus>(&focus);
    registerGameTypes(engine.types());
    engine.scenes().setBuildList(shippedBuildList());
    Vennik::Store::of(engine).set(Vennik::keys::SelectedLevel, selectedLevel);
    engine.scenes().loadNow(kGameplayScene);
    engine.frame();
  }
  void TearDown() override { engine.world().destroyAll(); }
};

}  // namespace testing_support
