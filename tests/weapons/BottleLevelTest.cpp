// The first bottle level of the shipped gameplay scene: aimed shots break the bottles, the
// last one completes the level two seconds later, and an empty magazine with bottles still
// standing fails it.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameplayController.h"
#include "core/Store.h"
#include "platform/fps/LookControl.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/render/components/MeshRenderer.h"
#include "support/ShippedGameplay.h"
#include "weapons/WeaponFixture.h"
#include "weapons/InputControl.h"
#include "weapons/WeaponBehavior.h"

using namespace platform;

namespace {

struct BottleLevel : testing_support::ShippedGameplay {
  GameplayController* controller = nullptr;
  InputControl* input = nullptr;
  fps::LookControl* look = nullptr;
  GameObject* player = nullptr;
  void SetUp() override {
    loadGameplay(4);
    controller = engine.world().findObjectOfType<GameplayController>();
    input = engine.world().findObjectOfType<InputControl>();
    look = engine.world().findObjectOfType<fps::LookControl>();
    player = engine.world().find("Player");
    ASSERT_TRUE(controller && input && look && player);
    engine.runSeconds(2.5);  // the weapon is out and ready
  }
  WeaponBehavior* pistol() {
    auto* inventory = engine.world().findObjectOfType<fps::WeaponInventory>();
    return inventory->weaponOrder[inventory->currentWeapon]->getComponent<WeaponBehavior>();
  }
  // Steps up to the bottle and shoots it once.
  void shoot(GameObject& bottle) {
    const Vec3 at = bottle.transform().position();
    player->transform().setPosition({at.x, 0, at.z - 2.5f});
    engine.frame();
    look->lookAt(at);
    pull();
    engine.runSeconds(0.6);
  }
  void pull() {
    input->Fire_UI(true);
    engine.runFrames(2);
    input->Fire_UI(false);
  }
  std::vector<Ref<GameObject>> bottles() {
    auto found = engine.world().findGameObjectsWithTag("bottleYellow");
    return {found.begin(), found.end()};
  }
  long logged(const std::string& line) {
    const auto& lines = engine.log().lines();
    return std::count(lines.begin(), lines.end(), line);
  }
  int cash() { return Vennik::Store::of(engine).get(Vennik::keys::TotalCash); }
};

TEST_F(BottleLevel, TheLastBottleCompletesTheLevelTwoSecondsLater) {
  auto bottles = engine.world().findGameObjectsWithTag("bottleYellow");
  ASSERT_EQ(bottles.size(), 5u);
  std::vector<Ref<GameObject>> refs(bottles.begin(), bottles.end());
  for (auto& b : refs) {
    ASSERT_TRUE(b);
    shoot(*b);
  }
  EXPECT_TRUE(engine.log().contains("Remaining Bottles =0"));
  EXPECT_FALSE(controller->_levelComplete->activeInHierarchy()) << "not before two seconds";
  engine.runSeconds(2);
  EXPECT_TRUE(controller->_levelComplete->activeInHierarchy());
  EXPECT_FALSE(controller->_levelFailed->activeInHierarchy());
  EXPECT_TRUE(engine.world().findGameObjectsWithTag("bottleYellow").empty());
}

TEST_F(BottleLevel, AnEmptyMagazineWithBottlesStandingFailsTheLevel) {
  WeaponBehavior* gun = pistol();
  gun->bulletsLeft = 0;
  gun->ammo = 0;
  input->Fire_UI(true);
  engine.runFrames(3);
  input->Fire_UI(false);
  EXPECT_TRUE(controller->_levelFailed->activeInHierarchy());
  EXPECT_EQ(engine.world().findGameObjectsWithTag("bottleYellow").size(), 5u);
}

// The level fails when the player has run dry, not when a magazine is empty: a reserve that
// refills the magazine, or another carried gun with rounds in it, keeps the level going.
struct DryGun {
  const char* name;
  int magazine, reserve;
  bool otherGunCarried;
  int otherReserve;
  bool fails;
};
struct RunningDry : BottleLevel, testing::WithParamInterface<DryGun> {};

TEST_P(RunningDry, AloneFailsTheLevel) {
  const DryGun& c = GetParam();
  auto* inventory = engine.world().findObjectOfType<fps::WeaponInventory>();
  auto* mp5 = inventory->weaponOrder.at(4)->getComponent<WeaponBehavior>();
  mp5->haveWeapon = c.otherGunCarried;
  mp5->bulletsLeft = 0;
  mp5->ammo = c.otherReserve;
  WeaponBehavior* gun = pistol();
  gun->bulletsLeft = c.magazine;
  gun->ammo = c.reserve;
  input->Fire_UI(true);
  engine.runFrames(3);
  input->Fire_UI(false);
  EXPECT_EQ(controller->_levelFailed->activeInHierarchy(), c.fails);
}
INSTANTIATE_TEST_SUITE_P(Guns, RunningDry,
                         testing::Values(DryGun{"ReserveRefillsTheMagazine", 0, 5, false, 0, false},
                                         DryGun{"AnotherGunLoaded", 0, 0, true, 30, false},
                                         DryGun{"AnotherGunEmptyToo", 0, 0, true, 0, true},
                                         DryGun{"NothingLeftAtAll", 0, 0, false, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Four bottles down, one round left in the magazine and none in reserve: the last shot
// decides the level either way.
struct LastCartridge : BottleLevel, testing::WithParamInterface<bool> {};

TEST_P(LastCartridge, DecidesTheLevel) {
  const bool hit = GetParam();
  auto standing = bottles();
  ASSERT_EQ(standing.size(), 5u);
  for (size_t i = 0; i < 4; ++i) shoot(*standing[i]);
  WeaponBehavior* gun = pistol();
  ASSERT_EQ(gun->totalTarget, 1);
  gun->bulletsLeft = 1;
  gun->ammo = 0;
  const Vec3 last = standing[4]->transform().position();
  player->transform().setPosition({last.x, 0, last.z - 2.5f});
  engine.frame();
  look->lookAt(hit ? last : last + Vec3(0, 8, 0));
  const int before = cash();
  input->Fire_UI(true);
  // The frame whose shot empties the magazine also judges it.
  for (int i = 0; i < 10 && gun->bulletsLeft > 0; ++i) engine.frame();
  input->Fire_UI(false);
  ASSERT_EQ(gun->bulletsLeft, 0);
  EXPECT_EQ(controller->_levelFailed->activeInHierarchy(), !hit);
  EXPECT_EQ(gun->totalTarget, hit ? 0 : 1);
  engine.runSeconds(1.9);
  EXPECT_FALSE(controller->_levelComplete->activeInHierarchy());
  engine.runSeconds(0.2);
  EXPECT_EQ(controller->_levelComplete->activeInHierarchy(), hit);
  EXPECT_EQ(cash() > before, hit);
}
INSTANTIATE_TEST_SUITE_P(HitOrMiss, LastCartridge, testing::Bool(),
                         [](const auto& info) { return info.param ? "Hit" : "Miss"; });

// A struck bottle keeps its collider and tag for a second: shooting it again in that time
// counts nothing, shows no second reward and reports no second completion.
TEST_F(BottleLevel, AStruckBottleCountsOnce) {
  auto standing = bottles();
  for (size_t i = 0; i < 4; ++i) shoot(*standing[i]);
  GameObject& last = *standing[4];
  const Vec3 at = last.transform().position();
  player->transform().setPosition({at.x, 0, at.z - 2.5f});
  engine.frame();
  look->lookAt(at);
  const int before = cash();
  WeaponBehavior* gun = pistol();
  const int rounds = gun->bulletsLeft;
  pull();
  engine.runSeconds(0.3);
  look->lookAt(at);
  pull();
  ASSERT_EQ(gun->bulletsLeft, rounds - 2) << "both shots left";
  ASSERT_TRUE(standing[4]) << "still there within its second";
  EXPECT_EQ(gun->totalTarget, 0);
  EXPECT_EQ(logged("condition call"), 5);
  engine.runSeconds(3);
  EXPECT_EQ(gun->addRewards, 500);
  EXPECT_TRUE(controller->_levelComplete->activeInHierarchy());
  EXPECT_EQ(cash() - before, controller->_selectedLevel->getReward()) << "paid once";
}

// Missing with the last cartridge fails the level in that frame; lifting the fire button
// afterwards touches it again, but the level has failed once: one vibration, one sound.
struct HeardBottleLevel : BottleLevel {
  void SetUp() override {
    hear({"game_over", "level_complete", "bottle_crunch"});
    BottleLevel::SetUp();
  }
};

TEST_F(HeardBottleLevel, MissingWithTheLastCartridgeFailsOnce) {
  WeaponBehavior* gun = pistol();
  gun->bulletsLeft = 1;
  gun->ammo = 0;
  look->lookAt(player->transform().position() + Vec3(0, 10, 1));
  input->Fire_UI(true);
  engine.runFrames(3);
  ASSERT_TRUE(controller->_levelFailed->activeInHierarchy());
  input->Fire_UI(false);
  engine.runSeconds(1);
  input->Fire_UI(true);
  engine.runFrames(3);
  input->Fire_UI(false);
  engine.runSeconds(1);
  EXPECT_EQ(engine.events().ofType("vibrate").size(), 1u);
  EXPECT_EQ(played("game_over"), 1u);
}

// Grenades have no magazine to run dry: taking them out in a bottle level, after the fire
// button has been touched, fails nothing; the pistol still decides the level.
TEST_F(BottleLevel, SelectingGrenadesDoesNotFailTheLevel) {
  auto* inventory = engine.world().findObjectOfType<fps::WeaponInventory>();
  auto* grenades = inventory->grenadeWeapon->getComponent<WeaponBehavior>();
  grenades->haveWeapon = true;
  grenades->ammo = 2;
  shoot(*bottles().front());
  ASSERT_TRUE(InputControl::shootButtonPressed);
  input->ThrowGrenades(true);
  engine.runSeconds(0.5);
  ASSERT_TRUE(grenades->gameObject().activeInHierarchy());
  EXPECT_FALSE(controller->_levelFailed->activeInHierarchy());
  input->ThrowGrenades(false);
  engine.runSeconds(2);
  EXPECT_FALSE(controller->_levelFailed->activeInHierarchy());
}

}  // namespace

namespace {

// A bottle in front of the eye on the weapon rig: a hidden broken bottle as its first child.
GameObject* bottleAt(weapons_test::WeaponWorld& w, float z, float x = 0) {
  GameObject* b = w.box("Bottle", z, 0, "bottleYellow", {0.12f, 0.3f, 0.12f}, 1.6f, x);
  b->addComponent<MeshRenderer>();
  w.engine->createObject("Broken", b)->setActive(false);
  return b;
}

// A shotgun's pellets that all strike one bottle count it once, and a weapon first
// activated after that counts only the bottles still standing and shows the reward so far.
TEST(BottleRule, EachBottleCountsOnceAndLaterWeaponsCountTheStandingOnes) {
  weapons_test::WeaponWorld w;
  GameObject* near = bottleAt(w, 4);
  bottleAt(w, 8, 3);
  bottleAt(w, 8, -3);
  WeaponBehavior* gun = w.arm([](WeaponBehavior& g) {
    g.semiAuto = true;
    g.projectileCount = 8;
  });
  ASSERT_EQ(gun->totalTarget, 3);
  EXPECT_TRUE(w.engine->log().contains("TOtal Targets = 3"));
  w.hold(true);
  w.frames(3);
  w.hold(false);
  EXPECT_EQ(gun->bulletsLeft, 29);
  EXPECT_EQ(gun->totalTarget, 2);
  const auto& lines = w.engine->log().lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "condition call"), 1);
  EXPECT_TRUE(near->transform().child(0)->gameObject().activeSelf());
  w.run(1.6);
  EXPECT_EQ(gun->addRewards, 100);
  EXPECT_EQ(w.engine->world().findGameObjectsWithTag("bottleYellow").size(), 2u);

  GameObject* other = w.engine->createObject("Second", w.weapons);
  other->setActive(false);
  auto* second = other->addComponent<WeaponBehavior>();
  other->setActive(true);
  w.frames(1);
  EXPECT_EQ(second->totalTarget, 2);
  EXPECT_EQ(second->addRewards, 100) << "the shown reward is the level's, whatever gun broke the bottle";
}

}  // namespace
