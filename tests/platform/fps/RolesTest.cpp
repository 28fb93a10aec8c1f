// The framework roles the weapons lean on: pools, damage targets, blasts, the inventory's
// selection, the sights and the ammunition readout.
#include <gtest/gtest.h>

#include "platform/engine/SceneFile.h"
#include "platform/fps/AmmoReadout.h"
#include "platform/fps/CameraMotion.h"
#include "platform/fps/DamageTarget.h"
#include "platform/fps/Fps.h"
#include "platform/fps/Grenade.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerMotor.h"
#include "platform/fps/PooledSpawner.h"
#include "platform/fps/SightsControl.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/bullet/BulletBackend.h"
#include "platform/ui/Ui.h"

using namespace platform;

namespace {

// Answers the inventory's selection message.
struct Gun : fps::FirearmState {
  // Counts the selection messages received. startedAt holds the frame in which start() ran, or -1
  // as long as it has not.
  int initialised = 0;
  int startedAt = -1;
  void start() override { startedAt = static_cast<int>(engine().time().frameCount); }
  void InitializeWeapon() { ++initialised; }
  static void describe(TypeBuilder<Gun>& t) { t.op("InitializeWeapon", &Gun::InitializeWeapon); }
};

struct Roles : ::testing::Test {
  Engine engine;
  physics::PhysicsSystem physics{engine, physics::createBulletWorld()};

  void SetUp() override {
    physics::registerPhysicsTypes(engine.types());
    ui::registerUiTypes(engine.types());
    fps::registerFpsTypes(engine.types());
    // Registered with its base type, so that the gun counts as a FirearmState too.
    engine.types().add<Gun, fps::FirearmState>("Gun");
    GameObject* ground = engine.createObject("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    auto* box = ground->addComponent<BoxCollider>();
    box->size = {100, 1, 100};
    box->refresh();
  }

  // Builds a prefab in memory, without a scene file: a name plus one entry with empty settings for
  // each component type. With no types it is a bare object.
  Prefab prefab(const std::string& name, const std::vector<std::string>& types) {
    auto desc = std::make_shared<ObjectDesc>();
    desc->name = name;
    for (const auto& t : types) desc->components.push_back({t, true, json::object()});
    return Prefab{name, desc};
  }
  // Places a cube with a collider and returns its object, so that the caller can add the role
  // under test.
  GameObject* box(const std::string& name, Vec3 at, float size = 1) {
    GameObject* o = engine.createObject(name);
    o->transform().setPosition(at);
    auto* c = o->addComponent<BoxCollider>();
    c->size = Vec3(size);
    c->refresh();
    return o;
  }
};

TEST_F(Roles, APoolMakesUpToItsSizeThenRecyclesTheOldest) {
  auto* spawner = engine.createObject("Pools")->addComponent<fps::PooledSpawner>();
  // Pool 0 has no prefab and pool 1 may hold two objects. The calls below pick a pool by its
  // index.
  spawner->pools = {{}, {prefab("Puff", {}), 2}};
  GameObject* a = spawner->SpawnPooledObject(1, {1, 0, 0}, math::identity());
  GameObject* b = spawner->SpawnPooledObject(1, {2, 0, 0}, math::identity());
  GameObject* c = spawner->SpawnPooledObject(1, {3, 0, 0}, math::identity());
  EXPECT_NE(a, b);
  // The pool is full, so the third request takes back the object handed out first and moves it.
  // Whoever still holds a now sees it at the new place.
  EXPECT_EQ(c, a);
  EXPECT_EQ(c->transform().position(), Vec3(3, 0, 0));
  EXPECT_EQ(spawner->createdCount(1), 2);
  spawner->release(b);
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(spawner->activeCount(1), 1);
  // The released object is handed out again before any active one is recycled.
  EXPECT_EQ(spawner->SpawnPooledObject(1, {4, 0, 0}, math::identity()), b);
  // An empty pool and an index past the end both give null, not an error.
  EXPECT_EQ(spawner->SpawnPooledObject(0, {}, math::identity()), nullptr);
  EXPECT_EQ(spawner->SpawnPooledObject(7, {}, math::identity()), nullptr);
}

TEST_F(Roles, DamageTargetsTakeHitsByKind) {
  auto* crate = box("Crate", {0, 0.5f, 5})->addComponent<fps::DamageTarget>();
  // The first hit leaves 10 of the 30 points, the second takes more than is left.
  crate->hitPoints = 30;
  auto* fruit = box("Fruit", {3, 4, 5}, 0.2f)->addComponent<fps::DamageTarget>();
  fruit->kind = fps::DamageKind::FallingFruit;
  GameObject* npcObject = box("Npc", {-3, 1, 5});
  auto* npc = npcObject->addComponent<fps::NpcController>();
  auto* head = npcObject->addComponent<fps::DamageTarget>();
  head->kind = fps::DamageKind::NpcBodyPart;
  head->damageMultiplier = 2;
  // The body part is not given its controller here; it has found it on the same object by the end
  // of this frame.
  engine.frame();
  EXPECT_EQ(head->controller(), npc);

  crate->ApplyDamage(20);
  EXPECT_FALSE(crate->broken);
  crate->ApplyDamage(20);
  EXPECT_TRUE(crate->broken);
  fruit->ApplyDamage(1);
  head->ApplyDamage(10, {0, 0, 1}, {0, 1, 0}, nullptr, true, false);
  // The body part passes the hit on with its multiplier: 10 x 2 = 20 off the character's 100.
  EXPECT_FLOAT_EQ(npc->hitPoints, 80);
  npc->setEnabled(false);  // a switched-off character cannot be hurt
  head->ApplyDamage(10, {0, 0, 1}, {0, 1, 0}, nullptr, true, false);
  EXPECT_FLOAT_EQ(npc->hitPoints, 80);
  engine.runSeconds(1);
  // A broken crate is gone from the world within the second.
  EXPECT_EQ(engine.world().find("Crate"), nullptr);
  EXPECT_LT(fruit->transform().position().y, 1) << "the fruit fell";
}

TEST_F(Roles, AGrenadeBurstsOnItsFuseAndHurtsWhatIsNear) {
  auto* near = box("Near", {2, 0.5f, 0})->addComponent<fps::DamageTarget>();
  // Many more points than the blast is expected to take, so the targets survive and can still be
  // read afterwards.
  near->hitPoints = 1000;
  auto* far = box("Far", {20, 0.5f, 0})->addComponent<fps::DamageTarget>();
  far->hitPoints = 1000;
  auto* grenade = engine.createObject("Grenade")->addComponent<fps::Grenade>();
  grenade->transform().setPosition({0, 0.5f, 0});
  grenade->fuseTimeAmt = 1.2f;
  // The grenade is destroyed during the test. The Ref then tests false, while the raw pointer must
  // not be used any more.
  Ref<fps::Grenade> alive = grenade;
  // The fuse is 1.2 s: after 1.1 s the grenade must be whole, after 1.3 s it must have burst.
  engine.runSeconds(1.1);
  ASSERT_TRUE(alive);
  EXPECT_FALSE(alive->exploded);
  engine.runSeconds(0.2);
  EXPECT_FALSE(alive) << "a grenade that has burst is gone";
  EXPECT_LT(near->hitPoints, 1000);
  EXPECT_FLOAT_EQ(far->hitPoints, 1000);
}

// Adds a player with three guns under a weapon inventory. The first and third are carried and the
// second is not, so that selection has something to skip.
struct Inventory : Roles {
  GameObject* player = nullptr;
  fps::WeaponInventory* inventory = nullptr;
  std::vector<Gun*> guns;
  void SetUp() override {
    // Has to come first: it registers the types and builds the ground.
    Roles::SetUp();
    player = engine.createObject("Player");
    player->addComponent<fps::FpsInput>();
    auto* motor = player->addComponent<fps::PlayerMotor>();
    // Switched off, the motor still holds hideWeapon, the flag a later test expects a weapon
    // change to clear.
    motor->setEnabled(false);
    GameObject* weapons = engine.createObject("Weapons", player);
    inventory = weapons->addComponent<fps::WeaponInventory>();
    for (int i = 0; i < 3; ++i) {
      GameObject* o = engine.createObject("Gun" + std::to_string(i), weapons);
      guns.push_back(o->addComponent<Gun>());
      // The place in this list is the weapon's number, so Gun2 gets number 2.
      inventory->weaponOrder.push_back(o);
    }
    guns[0]->haveWeapon = guns[2]->haveWeapon = true;
  }
};

TEST_F(Inventory, EveryWeaponSetsUpAtLoadThenOnlyTheOneInHandStaysOut) {
  engine.frame();
  // All three start in the first frame, including those put away by its end. A gun that was
  // inactive from the beginning would still show -1.
  for (Gun* g : guns) EXPECT_EQ(g->startedAt, 1);
  EXPECT_TRUE(guns[0]->gameObject().activeSelf());
  EXPECT_FALSE(guns[1]->gameObject().activeSelf());
  engine.frame();
  // By the second frame the gun in hand has had its selection message, exactly once.
  EXPECT_EQ(guns[0]->initialised, 1);
  EXPECT_EQ(guns[2]->weaponNumber, 2);
}

TEST_F(Inventory, SelectingTheNextCarriedWeaponTakesTheSwitchTimeAndUnhides) {
  engine.runFrames(2);
  player->getComponent<fps::PlayerMotor>()->hideWeapon = true;
  inventory->selectNext();
  EXPECT_TRUE(inventory->switching);
  // The old weapon is put away at once; the new one is checked after the switch time, with 0.05 s
  // to spare.
  EXPECT_FALSE(guns[0]->gameObject().activeSelf());
  engine.runSeconds(inventory->switchTime + 0.05);
  EXPECT_FALSE(inventory->switching);
  EXPECT_EQ(inventory->currentWeapon, 2);  // the one in between is not carried
  EXPECT_TRUE(guns[2]->gameObject().activeSelf());
  // One message in all, so the load did not already send one to this gun.
  EXPECT_EQ(guns[2]->initialised, 1);
  EXPECT_FALSE(player->getComponent<fps::PlayerMotor>()->hideWeapon);
  // Counts the carried weapons, not the three in the list.
  EXPECT_EQ(inventory->weaponCount(), 2);
}

TEST_F(Inventory, SightsZoomTheLensUnlessReloading) {
  auto* pc = player->addComponent<fps::PlayerCharacter>();
  auto* sights = player->addComponent<fps::SightsControl>();
  GameObject* cam = engine.createObject("Main Camera", player);
  auto* motion = cam->addComponent<fps::CameraMotion>();
  // Moves the weapons under the camera before the first frame, so the whole hierarchy is in place
  // when the components start.
  inventory->gameObject().transform().setParent(&cam->transform());
  // The zoomed field of view belongs to the weapon in hand, which is gun 0 after loading.
  guns[0]->zoomFOV = 30;
  engine.runFrames(2);
  pc->input->zoomHold = true;
  engine.runSeconds(1);
  EXPECT_TRUE(pc->zoomed);
  // The lens eases towards its target, so after a second it is compared with a tolerance.
  EXPECT_NEAR(motion->fieldOfView, 30, 0.5f);
  // The zoom button is still held here; reloading alone has to end the zoom and bring the default
  // view back.
  sights->reloading = true;
  engine.runSeconds(1);
  EXPECT_FALSE(pc->zoomed);
  EXPECT_NEAR(motion->fieldOfView, motion->defaultFieldOfView, 0.5f);
}

TEST_F(Roles, TheAmmoReadoutShowsWhatTheWeaponWrites) {
  GameObject* o = engine.createObject("Ammo");
  auto* text = o->addComponent<ui::Text>();
  auto* readout = o->addComponent<fps::AmmoReadout>();
  readout->bulletsLeft = 12;
  readout->ammo = 48;
  engine.frame();
  EXPECT_EQ(text->text(), "12 / 48");
  // Without magazines only the ammo count remains, and the 12 bullets left are not shown. The text
  // changes in the next frame, not on the write to the field.
  readout->showMags = false;
  engine.frame();
  EXPECT_EQ(text->text(), "48");
}

}  // namespace
