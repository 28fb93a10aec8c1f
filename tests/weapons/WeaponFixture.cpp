/*
 * Builds a headless engine with a ground slab and a player who carries a weapon inventory, then
 * arms that player either field by field or from a template. The constructor wires up the shared
 * roles, makeWeapon() or armFrom() fills the single weapon slot, and startUp() runs the clock
 * until the weapon can be used. The smaller helpers place targets and add templates or pools
 * around it, while sounds() reads the event log that the constructor switches on. The raw pointers
 * handed out refer to objects held by the engine, so they must not outlive the world.
 */
#include "weapons/WeaponFixture.h"

#include "platform/anim/Anim.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/Synthesiser.h"
#include "platform/audio/virtual/VirtualAudioDevice.h"
#include "platform/engine/SceneFile.h"
#include "platform/fps/CameraMotion.h"
#include "platform/fps/Fps.h"
#include "platform/physics/bullet/BulletBackend.h"
#include "platform/render/components/RenderComponents.h"
#include "weapons/WeaponTypes.h"

using namespace platform;

namespace weapons_test {

WeaponWorld::WeaponWorld(double fps, const std::string& assetDirectory) {
  EngineConfig cfg;
  cfg.fps = fps;
  cfg.assetDirectory = assetDirectory;
  cfg.seed = 7;
  engine = std::make_unique<Engine>(cfg);
  // Types are registered before any object is created, so components added in code and those named
  // in templates can both be resolved.
  TypeRegistry& r = engine->types();
  physics::registerPhysicsTypes(r);
  audio::registerAudioTypes(r);
  registerAnimTypes(r);
  registerRenderTypes(r);
  fps::registerFpsTypes(r);
  registerWeaponTypes(r);
  r.add<InputControl>("InputControl");
  r.add<Damage>("Damage");
  physics = std::make_unique<physics::PhysicsSystem>(*engine, physics::createBulletWorld());
  // The weapon's sound fields refer to clips by these names; makeWeapon() uses gunshot_rifle,
  // dry_click, reload, pump and ready.
  audio::ClipLibrary clips;
  for (const char* name : {"gunshot_rifle", "gunshot_pistol", "gunshot_shotgun", "gunshot_sniper", "melee_swing",
                           "dry_click", "reload", "reload_shell", "pump", "ready", "pull", "shell", "explosion",
                           "impact", "bullet_hit", "block"})
    clips.add(audio::synthesiseClip(name));
  audio = std::make_unique<audio::AudioSystem>(*engine, std::make_unique<audio::VirtualAudioDevice>(), std::move(clips));
  engine->events().record(true);

  GameObject* ground = engine->createObject("Ground");
  // The slab is 1 thick and centred at -0.5, so its top face lies at y = 0, level with the bottom
  // of the player's capsule (centre 0.9, half height 0.9).
  ground->transform().setPosition({0, -0.5f, 0});
  ground->addComponent<BoxCollider>()->size = {200, 1, 200};
  ground->getComponent<BoxCollider>()->refresh();

  player = engine->createObject("Player");
  player->setTag("Player");
  player->setLayer(8);
  input = player->addComponent<InputControl>();
  auto* capsule = player->addComponent<CapsuleCollider>();
  capsule->radius = 0.35f;
  capsule->height = 1.8f;
  capsule->center = {0, 0.9f, 0};
  capsule->refresh();
  motor = player->addComponent<fps::PlayerMotor>();
  motor->capsule = capsule;
  // The tests set the movement flags themselves.
  motor->setEnabled(false);
  motor->grounded = true;
  look = player->addComponent<fps::LookControl>();
  character = player->addComponent<fps::PlayerCharacter>();
  sights = player->addComponent<fps::SightsControl>();
  effects = player->addComponent<fps::HitEffects>();

  // Player, camera, Weapons and gun form one parent chain, so the gun follows the view. The eye
  // sits 1.6 above the ground, the same height as box() uses by default.
  camera = engine->createObject("Main Camera", player);
  camera->setTag("MainCamera");
  camera->transform().setLocalPosition({0, 1.6f, 0});
  look->pitchTarget = camera;
  weapons = engine->createObject("Weapons", camera);
  for (int i = 0; i < 3; ++i) weapons->addComponent<audio::AudioSource>()->playOnAwake = false;
  inventory = weapons->addComponent<fps::WeaponInventory>();
  camera->addComponent<fps::CameraMotion>();

  spawner = engine->createObject("Pools")->addComponent<fps::PooledSpawner>();
  spawner->pools.resize(1);  // entry 0 stays empty
}

WeaponWorld::~WeaponWorld() {
  // Objects go first, while the audio and physics systems their components use still exist; both
  // systems then go before the engine they were built on.
  engine->world().destroyAll();
  audio.reset();
  physics.reset();
}

void WeaponWorld::makeWeapon() {
  weaponObject = engine->createObject("Rifle", weapons);
  // Left inactive so that arm()'s callback can still change fields before the weapon's set-up
  // runs.
  weaponObject->setActive(false);
  weapon = weaponObject->addComponent<WeaponBehavior>();
  weapon->haveWeapon = true;
  weapon->bulletsLeft = 30;
  weapon->bulletsPerClip = 30;
  weapon->bulletsToReload = 30;
  weapon->maxAmmo = 300;
  weapon->fireSnd = "gunshot_rifle";
  weapon->noammoSnd = "dry_click";
  weapon->reloadSnd = "reload";
  weapon->reloadLastSnd = "pump";
  weapon->readySnd = "ready";
  weapon->damage = 25;
  weapon->shotSpread = 0;
  weapon->useTracers = false;
  weapon->bulletMask = ~(1 << 8);  // not the player
  inventory->weaponOrder = {weaponObject};
  inventory->currentWeapon = 0;
}

WeaponBehavior* WeaponWorld::armFrom(const std::string& weaponTemplate) {
  // The template's pools replace the current spawner, so anything added with addPool() before this
  // call is lost, and indices from it no longer apply.
  engine->destroy(&spawner->gameObject());
  GameObject* pools = engine->instantiate(Prefab{"weapons/Pools", engine->prefabs().get("weapons/Pools")});
  spawner = pools->getComponent<fps::PooledSpawner>();
  effects->markPoolIndex = 5;
  weaponObject = engine->instantiate(Prefab{weaponTemplate, engine->prefabs().get(weaponTemplate)}, weapons);
  weaponObject->setActive(false);
  weapon = weaponObject->getComponent<WeaponBehavior>();
  weapon->haveWeapon = true;
  inventory->weaponOrder = {weaponObject};
  inventory->currentWeapon = 0;
  startUp();
  return weapon;
}

void WeaponWorld::startUp() {
  // Past the first two seconds of the level, when selection and reloading wake up; the
  // bottle count gives every weapon a reserve of 2, so tests set the reserve afterwards.
  run(2.5);
  // Written after the run, so a reserve chosen in arm()'s callback or in a template is replaced by
  // 90 too.
  weapon->ammo = 90;
}

// The position is the box's centre: with the default size, a box at z = 10 has its near face at
// 9.75 and spans y from -0.4 to 3.6.
GameObject* WeaponWorld::box(const std::string& name, float z, int layer, const std::string& tag, Vec3 size, float y,
                             float x) {
  GameObject* o = engine->createObject(name);
  o->setLayer(layer);
  o->setTag(tag);
  o->transform().setPosition({x, y, z});
  auto* c = o->addComponent<BoxCollider>();
  c->size = size;
  c->refresh();
  return o;
}

// The DamageTarget carries the link to the controller, so a hit on the collider's object can reach
// the NPC that is returned.
fps::NpcController* WeaponWorld::npc(float z, const std::string& tag, float y) {
  GameObject* o = box("Npc", z, 13, tag, {2, 4, 0.5f}, y);
  auto* controller = o->addComponent<fps::NpcController>();
  auto* target = o->addComponent<fps::DamageTarget>();
  target->kind = fps::DamageKind::NpcBody;
  target->npc = controller;
  return controller;
}

Damage* WeaponWorld::relay(float z, float x) {
  return box("Soldier", z, 13, "Untagged", {2, 4, 0.5f}, 1.6f, x)->addComponent<Damage>();
}

Prefab WeaponWorld::prefab(const std::string& name, nlohmann::json components) {
  auto desc = std::make_shared<ObjectDesc>();
  desc->name = name;
  // The array is taken by value, so erasing "type" leaves the caller's JSON intact. An entry
  // without a string "type" throws.
  for (auto& c : components) {
    ComponentDesc cd;
    cd.type = c["type"].get<std::string>();
    c.erase("type");
    cd.fields = c;
    desc->components.push_back(cd);
  }
  return Prefab{name, desc};
}

// Entry 0 is reserved by the constructor, so the first pool added to a fresh world gets index 1.
int WeaponWorld::addPool(const Prefab& p, int size) {
  spawner->pools.push_back({p, size});
  return static_cast<int>(spawner->pools.size()) - 1;
}

std::vector<nlohmann::json> WeaponWorld::sounds(const std::string& clip) const {
  std::vector<nlohmann::json> out;
  for (const auto& e : engine->events().ofType("sound"))
    if (e.value("clip", "") == clip) out.push_back(e);
  return out;
}

}  // namespace weapons_test
