#pragma once
// A player holding one weapon, built in code on the headless backends: Bullet physics, the
// virtual audio device (its clock follows the virtual frame clock sample for sample) and the
// framework's roles, with a shooting range in front of the player along +Z.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/fps/DamageReceiver.h"
#include "platform/fps/DamageTarget.h"
#include "platform/fps/HitEffects.h"
#include "platform/fps/NpcController.h"
#include "platform/fps/PooledSpawner.h"
#include "platform/physics/PhysicsSystem.h"
#include "weapons/WeaponBehavior.h"

namespace weapons_test {

// Stands in for the soldiers' damage relay: the weapon finds it by its type name "Damage".
class Damage : public platform::Component, public platform::fps::DamageReceiver {
 public:
  float taken = 0;
  int hits = 0;
  int alerts = 0;
  void ApplyDamage(float dmg, platform::Vec3) override {
    taken += dmg;
    ++hits;
  }
  void setAlerted() { ++alerts; }
  static void describe(platform::TypeBuilder<Damage>& t) { t.op("setAlerted", &Damage::setAlerted); }
};

struct WeaponWorld {
  explicit WeaponWorld(double fps = 60, const std::string& assetDirectory = {});
  ~WeaponWorld();

  std::unique_ptr<platform::Engine> engine;
  std::unique_ptr<platform::physics::PhysicsSystem> physics;
  std::unique_ptr<platform::audio::AudioSystem> audio;
  platform::GameObject* player = nullptr;
  platform::GameObject* camera = nullptr;
  platform::GameObject* weapons = nullptr;
  platform::GameObject* weaponObject = nullptr;
  InputControl* input = nullptr;
  platform::fps::PlayerMotor* motor = nullptr;
  platform::fps::PlayerCharacter* character = nullptr;
  platform::fps::LookControl* look = nullptr;
  platform::fps::SightsControl* sights = nullptr;
  platform::fps::WeaponInventory* inventory = nullptr;
  platform::fps::HitEffects* effects = nullptr;
  platform::fps::PooledSpawner* spawner = nullptr;
  WeaponBehavior* weapon = nullptr;

  // A rifle-like automatic weapon with no spread, hitscan, 30 rounds and 90 in reserve.
  // `configure` runs before the weapon's set-up.
  template <class F>
  WeaponBehavior* arm(F&& configure) {
    makeWeapon();
    configure(*weapon);
    startUp();
    return weapon;
  }
  WeaponBehavior* arm() {
    return arm([](WeaponBehavior&) {});
  }
  // A weapon from its template (assets/prefabs/<name>.json), with the shared pools template.
  WeaponBehavior* armFrom(const std::string& weaponTemplate);

  // A box on the line of fire at distance z; layer and tag as given.
  platform::GameObject* box(const std::string& name, float z, int layer, const std::string& tag = "Untagged",
                            platform::Vec3 size = {2, 4, 0.5f}, float y = 1.6f, float x = 0);
  // An NPC body on the character layer, hurt through DamageTarget.
  platform::fps::NpcController* npc(float z, const std::string& tag = "Untagged", float y = 1.6f);
  Damage* relay(float z, float x = 0);
  // A template made in code.
  platform::Prefab prefab(const std::string& name, nlohmann::json components);
  int addPool(const platform::Prefab& p, int size);

  void hold(bool fire) { input->canFire = fire; }
  void run(double seconds) { engine->runSeconds(seconds); }
  void frames(int n) { engine->runFrames(n); }
  std::vector<nlohmann::json> sounds(const std::string& clip) const;
  double audioNow() const { return platform::audio::audioClock(*engine); }

  // The weapon alone, before any frame has run (arm() also runs past the level's start).
  void makeWeapon();

 private:
  void startUp();
};

}  // namespace weapons_test
