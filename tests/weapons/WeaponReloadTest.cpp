#include <gtest/gtest.h>

#include "weapons/WeaponFixture.h"

using namespace platform;
using weapons_test::WeaponWorld;

namespace {

TEST(WeaponReload, AMagazineReloadMovesRoundsFromTheReserveAfterReloadTime) {
  struct Case {
    int left, reserve, leftAfter, reserveAfter;
  } cases[] = {{7, 100, 30, 77}, {7, 10, 17, 0}, {0, 30, 30, 0}};
  for (const Case& c : cases) {
    WeaponWorld w;
    WeaponBehavior* gun = w.arm();
    gun->bulletsLeft = c.left;
    gun->ammo = c.reserve;
    w.frames(1);
    ASSERT_TRUE(gun->startRoutine("Reload"));
    EXPECT_TRUE(w.sights->reloading);
    w.run(gun->reloadTime - 0.05);
    EXPECT_EQ(gun->bulletsLeft, c.left);
    w.run(0.1);
    EXPECT_FALSE(w.sights->reloading);
    EXPECT_EQ(gun->bulletsLeft, c.leftAfter);
    EXPECT_EQ(gun->ammo, c.reserveAfter);
  }
}

TEST(WeaponReload, AnEmptyMagazineReloadsByItselfOnceFireRateHasPassed) {
  WeaponWorld w;
  WeaponBehavior* gun = w.arm();
  gun->bulletsLeft = 1;
  w.hold(true);
  w.frames(2);
  w.hold(false);
  EXPECT_EQ(gun->bulletsLeft, 0);
  w.run(0.2);
  EXPECT_TRUE(w.sights->reloading);
  EXPECT_EQ(w.sounds("reload").size(), 1u);
  w.run(gun->reloadTime);
  EXPECT_EQ(gun->bulletsLeft, 30);
  EXPECT_EQ(gun->ammo, 60);
}

// Sprinting off during an automatic reload: past half way the magazine counts, before it the
// reload is given up.
TEST(WeaponReload, SprintBreaksOffBeforeHalfAndCompletesAfter) {
  struct Case {
    double sprintAt;
    int leftAfter;
  } cases[] = {{1.0, 30}, {0.5, 0}};
  for (const Case& c : cases) {
    WeaponWorld w;
    WeaponBehavior* gun = w.arm();
    gun->bulletsLeft = 0;
    w.frames(2);
    ASSERT_TRUE(w.sights->reloading);
    w.run(c.sprintAt);
    w.motor->sprintActive = true;
    w.motor->moving = true;
    w.motor->inputY = 1;
    w.frames(1);
    EXPECT_FALSE(w.sights->reloading) << c.sprintAt;
    EXPECT_EQ(gun->bulletsLeft, c.leftAfter) << c.sprintAt;
    EXPECT_FALSE(w.engine->scheduler().isRunning(*gun, "Reload"));
    if (c.leftAfter == 0) {
      EXPECT_TRUE(gun->otherfx->clip.empty());
    }
  }
}

// Given up before half way, the magazine goes back out the way it came in: "Reload" turns round
// where it was and plays backwards, cross-fading in, instead of jumping to its start.
TEST(WeaponReload, AnAbandonedReloadPlaysBackwardsFromWhereItWas) {
  WeaponWorld w(60, COMMANDO_ASSETS);
  WeaponBehavior* gun = w.armFrom("weapons/AK47");
  gun->bulletsLeft = 0;
  w.frames(2);
  ASSERT_TRUE(w.sights->reloading);
  w.run(0.5);
  AnimationState* reload = gun->WeaponAnimationComponent->state("Reload");
  ASSERT_NE(reload, nullptr);
  const float playedTo = reload->time;
  ASSERT_GT(playedTo, 0.4f);
  w.motor->sprintActive = true;
  w.motor->moving = true;
  w.motor->inputY = 1;
  w.frames(1);
  ASSERT_FALSE(w.sights->reloading);
  EXPECT_FLOAT_EQ(reload->speed, gun->reloadAnimSpeed * -1.5f);
  EXPECT_TRUE(reload->enabled);
  EXPECT_NEAR(reload->time, playedTo, 0.05f);
  // Still on its way back a quarter of a second later, at the backwards speed.
  w.run(0.25);
  EXPECT_TRUE(reload->enabled);
  EXPECT_NEAR(reload->time, playedTo - 0.25f * gun->reloadAnimSpeed * 1.5f, 0.06f);
}

struct ShotgunTest : ::testing::Test {
  WeaponWorld w;
  WeaponBehavior* gun = nullptr;
  void SetUp() override {
    gun = w.arm([](WeaponBehavior& g) {
      g.bulletsPerClip = 8;
      g.bulletsToReload = 1;
      g.bulletsLeft = 5;
      g.projectileCount = 8;
      g.semiAuto = true;
      g.reloadTime = 0.5f;
    });
  }
};

TEST_F(ShotgunTest, ShellsGoInOneByOneAndTheThirdStepCloses) {
  w.frames(1);
  ASSERT_TRUE(gun->startRoutine("Reload"));
  EXPECT_EQ(gun->bulletsLeft, 6);  // the first shell at once
  EXPECT_EQ(w.sounds("reload").size(), 1u);
  w.run(0.5 + 1.0 / 60);
  EXPECT_EQ(gun->bulletsLeft, 7);
  EXPECT_TRUE(w.sights->reloading);
  w.run(0.5);
  EXPECT_EQ(gun->bulletsLeft, 8);
  EXPECT_EQ(gun->ammo, 87);
  EXPECT_EQ(w.sounds("pump").size(), 1u);  // the closing step
  EXPECT_TRUE(gun->lastReload);
  // One more instance finds the magazine full and ends the chain.
  EXPECT_TRUE(w.engine->scheduler().isRunning(*gun, "Reload"));
  w.run(0.5);
  EXPECT_FALSE(w.engine->scheduler().isRunning(*gun, "Reload"));
  EXPECT_EQ(gun->bulletsReloaded, 0);
  EXPECT_EQ(gun->bulletsLeft, 8);
  EXPECT_EQ(gun->ammo, 87);
}

// A pump gun that keeps firing while the button is held: a semi-automatic one has spent the
// press on the first refused frame.
TEST_F(ShotgunTest, FireBreaksOffTheReloadOnceTwoShellsAreInAndTheNextIsDue) {
  gun->semiAuto = false;
  gun->bulletsLeft = 2;
  w.frames(1);
  ASSERT_TRUE(gun->startRoutine("Reload"));
  w.run(0.5 + 1.0 / 60);  // two shells in, the third due in 0.5 s
  ASSERT_EQ(gun->bulletsLeft, 4);
  ASSERT_EQ(gun->bulletsReloaded, 2);
  w.hold(true);
  w.run(0.3);
  EXPECT_EQ(gun->bulletsLeft, 4);  // the step is not done yet
  EXPECT_TRUE(w.sights->reloading);
  w.run(0.25);
  EXPECT_EQ(gun->bulletsLeft, 3);  // broke off and fired
  EXPECT_FALSE(w.engine->scheduler().isRunning(*gun, "Reload"));
  EXPECT_EQ(gun->bulletsReloaded, 0);
}

TEST(WeaponReload, AReloadInTheFirstTwoSecondsOfALevelDoesNothing) {
  WeaponWorld w;
  w.arm();
  w.engine->time().timeSinceLevelLoad = 1;
  WeaponBehavior* gun = w.weapon;
  gun->bulletsLeft = 3;
  gun->startRoutine("Reload");
  EXPECT_FALSE(w.sights->reloading);
  w.run(2);
  EXPECT_EQ(gun->bulletsLeft, 3);
}

}  // namespace
