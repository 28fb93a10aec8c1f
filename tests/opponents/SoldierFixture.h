#pragma once
// A flat 100 x 100 m training ground with Bullet physics, a navigation mesh, stored
// settings in memory, the match state and a player, into which tests drop soldiers built
// from the shipped soldier template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "opponents/Damage.h"
#include "opponents/OpponentTypes.h"
#include "opponents/TerroristAI.h"
#include "platform/anim/Anim.h"
#include "platform/audio/AudioTypes.h"
#include "platform/fps/Fps.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/bullet/BulletBackend.h"
#include "platform/prefs/memory/MemoryPrefs.h"
#include "platform/render/components/RenderComponents.h"

namespace opponents_testing {

using namespace platform;

inline EngineConfig groundConfig() {
  EngineConfig c;
  c.assetDirectory = COMMANDO_ASSETS;
  return c;
}

class SoldierWorld : public ::testing::Test {
 public:
  prefs::MemoryPrefs prefs;
  Engine engine{groundConfig()};
  physics::PhysicsSystem physics{engine, physics::createBulletWorld()};
  NavigationSystem nav{engine};
  Vennik::GameManager* manager = nullptr;
  GameObject* player = nullptr;
  fps::PlayerCharacter* character = nullptr;
  float groundSize = 100;

  void SetUp() override {
    engine.provide<prefs::Prefs>(&prefs);
    registerTypes(engine.types());
    box("Ground", {0, -0.5f, 0}, {groundSize, 1, groundSize});
    manager = engine.createObject("GameManager")->addComponent<Vennik::GameManager>();
    player = engine.createObject("Player");
    player->setTag("Player");
    player->setLayer(8);
    auto* rb = player->addComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    rb->applySettings();
    auto* capsule = player->addComponent<CapsuleCollider>();
    capsule->radius = 0.35f;
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    capsule->refresh();
    character = player->addComponent<fps::PlayerCharacter>();
    placePlayer({0, 0, 60});
  }

  void TearDown() override {
    // Soldiers work quietly: no debug lines, and nothing in them makes the engine warn.
    std::string said;
    for (const auto& l : engine.log().lines()) said += l + "\n";
    for (const auto& l : engine.log().warnings()) said += "warning: " + l + "\n";
    EXPECT_EQ(said, "");
    engine.world().destroyAll();
  }

  static void registerTypes(TypeRegistry& r) {
    physics::registerPhysicsTypes(r);
    registerNavTypes(r);
    registerAnimTypes(r);
    audio::registerAudioTypes(r);
    fps::registerFpsTypes(r);
    registerRenderTypes(r);
    registerOpponentTypes(r);
  }

  GameObject* box(const std::string& name, const Vec3& center, const Vec3& size) {
    GameObject* o = engine.createObject(name);
    o->transform().setPosition(center);
    auto* b = o->addComponent<BoxCollider>();
    b->size = size;
    b->refresh();
    return o;
  }

  void placePlayer(const Vec3& at) { player->transform().setPosition(at); }

  // A soldier from the template, standing at `at`; its start (patrol points, alert from
  // the start, indicator) runs on the next frame, so tests may set fields first.
  TerroristAI* soldier(const Vec3& at, std::vector<Vec3> patrol = {}) {
    GameObject* s = engine.instantiate(Prefab{"soldiers/Soldier", engine.prefabs().get("soldiers/Soldier")}, at,
                                       math::identity());
    auto* ai = s->getComponent<TerroristAI>();
    if (!patrol.empty()) {
      GameObject* route = engine.createObject("Route", s);
      for (size_t i = 0; i < patrol.size(); ++i)
        engine.createObject("Point " + std::to_string(i), route)->transform().setPosition(patrol[i]);
      ai->wayPoints = route;
    }
    return ai;
  }

  Damage* part(TerroristAI& s, const std::string& path) {
    Transform* t = s.transform().find(path);
    return t ? t->gameObject().getComponent<Damage>() : nullptr;
  }

  void seconds(double s) { engine.runSeconds(s); }
};

}  // namespace opponents_testing
