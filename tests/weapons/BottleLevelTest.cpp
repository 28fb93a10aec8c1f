// The first bottle level of the shipped gameplay scene: aimed shots break the bottles, the
// last one completes the level two seconds later, and an empty magazine with bottles still
// standing fails it.
#include <gtest/gtest.h>

#include "core/GameplayController.h"
#include "platform/fps/LookControl.h"
#include "platform/fps/WeaponInventory.h"
#include "support/ShippedGameplay.h"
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
    input->Fire_UI(true);
    engine.runFrames(2);
    input->Fire_UI(false);
    engine.runSeconds(0.6);
  }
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

}  // namespace
