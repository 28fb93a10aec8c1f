/*
 * Drives one headless weapon through its trigger by setting the fire flag or the motor's sprint
 * fields, running the engine for some frames or seconds, then reading ammunition, timers and
 * recorded sounds. Shots are counted as rounds gone from the magazine, so each scene must keep a
 * reload from finishing inside the counted stretch. The cases cover fire modes, refused shots,
 * reloads begun by sprinting, the delays after sprinting and after drawing, and a throw on
 * release. Game state persists between presses in one world, so the order of presses and waits is
 * part of each test.
 */
#include <gtest/gtest.h>

#include "platform/fps/CameraMotion.h"
#include "platform/fps/Grenade.h"
#include "platform/fps/Projectile.h"
#include "weapons/WeaponFixture.h"

using namespace platform;
using weapons_test::WeaponWorld;

namespace {

// Returns the net drop in the magazine over one press. The half second after release lets a burst
// finish and the release register, so a second call counts as a new press. A reload completing
// meanwhile would refill the magazine and spoil the result.
int shotsWhileHeld(WeaponWorld& w, double seconds) {
  const int before = w.weapon->bulletsLeft;
  w.hold(true);
  w.run(seconds);
  w.hold(false);
  w.run(0.5);
  return before - w.weapon->bulletsLeft;
}

// At 0.097 s per shot, a one-second hold fits shots at 0, 0.097 and so on to 0.97, which makes 11.
// Two such presses use 22 of the 30 rounds, so no reload disturbs the second count.
TEST(WeaponTrigger, FireModesDecideHowManyShotsAPressGives) {
  struct Case {
    const char* mode;
    bool semi, burst;
    int perPress;
  } cases[] = {{"automatic", false, false, 11}, {"semi-automatic", true, false, 1}, {"burst", false, true, 3}};
  for (const Case& c : cases) {
    WeaponWorld w;
    w.arm([&](WeaponBehavior& g) {
      g.semiAuto = c.semi;
      g.burstFire = c.burst;
    });
    EXPECT_EQ(shotsWhileHeld(w, 1.0), c.perPress) << c.mode;
    EXPECT_EQ(shotsWhileHeld(w, 1.0), c.perPress) << c.mode << ", second press";
  }
}

// Two rounds cut a burst of three short. The second press giving 3, not the 1 still owed, shows
// the count began again.
TEST(WeaponTrigger, ABurstBrokenOffByAReloadStartsItsCountAgain) {
  WeaponWorld w;
  WeaponBehavior* gun = w.arm([](WeaponBehavior& g) {
    g.burstFire = true;
    g.bulletsLeft = 2;
  });
  EXPECT_EQ(shotsWhileHeld(w, 0.5), 2);
  EXPECT_EQ(gun->burstShotsFired, 0);  // the empty magazine's reload cleared the burst
  w.run(gun->reloadTime + 0.2);
  EXPECT_EQ(shotsWhileHeld(w, 1.0), 3);
}

TEST(WeaponTrigger, AnEmptyWeaponClicksOncePerPress) {
  WeaponWorld w;
  WeaponBehavior* gun = w.arm();
  gun->bulletsLeft = 0;
  gun->ammo = 0;
  w.frames(1);
  EXPECT_EQ(shotsWhileHeld(w, 1.0), 0);
  // Recorded sounds add up over the whole test, so the second press is expected to bring the total
  // to 2.
  EXPECT_EQ(w.sounds("dry_click").size(), 1u);
  shotsWhileHeld(w, 0.5);
  EXPECT_EQ(w.sounds("dry_click").size(), 2u);
  EXPECT_TRUE(w.sounds("gunshot_rifle").empty());
}

TEST(WeaponTrigger, NoShotWhileTheCameraTurnsOrUnderWater) {
  {
    WeaponWorld w;
    w.arm();
    w.engine->world().findObjectOfType<fps::CameraMotion>()->rotating = true;
    EXPECT_EQ(shotsWhileHeld(w, 0.5), 0);
  }
  WeaponWorld w;
  WeaponBehavior* gun = w.arm([](WeaponBehavior& g) { g.fireableUnderwater = false; });
  w.motor->holdingBreath = true;
  EXPECT_EQ(shotsWhileHeld(w, 0.5), 0);
  EXPECT_EQ(w.sounds("dry_click").size(), 1u);  // once for the press
  // Unlike the counted press above, this one is examined while still held: the state stays set
  // during the hold and drops after the release.
  w.hold(true);
  w.frames(2);
  EXPECT_TRUE(gun->waterFireState);
  w.hold(false);
  w.frames(2);
  EXPECT_FALSE(gun->waterFireState);
}

TEST(WeaponTrigger, CheckForReloadStartsASprintReloadOnlyWhenOneIsUseful) {
  WeaponWorld w;
  WeaponBehavior* gun = w.arm();
  EXPECT_FALSE(gun->CheckForReload());  // the magazine is full
  gun->bulletsLeft = 10;
  w.hold(true);
  w.frames(2);
  EXPECT_FALSE(gun->CheckForReload());  // fire is held
  w.hold(false);
  // The pause spans about three shot intervals, so neither the held button nor a recent shot is
  // left to refuse the reload.
  w.run(0.3);
  EXPECT_TRUE(gun->CheckForReload());
  EXPECT_TRUE(gun->sprintReloadState);
  EXPECT_TRUE(w.sights->reloading);
  EXPECT_FALSE(gun->CheckForReload());  // already reloading
}

TEST(WeaponTrigger, SprintingWeaponsComeUpOnFireAndShootAfterTheRecovery) {
  WeaponWorld w;
  WeaponBehavior* gun = w.arm();
  w.motor->sprintActive = true;
  w.motor->moving = true;
  w.motor->inputY = 1;
  w.frames(2);
  EXPECT_FALSE(gun->canShoot);
  w.hold(true);
  w.frames(1);
  EXPECT_TRUE(gun->canShoot);
  const double raised = w.engine->time().time;
  // The two runs bracket the shot, from 0.05 s before the recovery ends to 0.05 s after. That is
  // shorter than the 0.097 s between shots, so exactly one round is gone although fire is still
  // held.
  w.run(gun->recoveryTimeAmt - 0.05);
  EXPECT_EQ(gun->bulletsLeft, 30);
  w.run(0.1);
  EXPECT_EQ(gun->bulletsLeft, 29);
  EXPECT_NEAR(gun->shootStartTime, raised + gun->recoveryTimeAmt, 1.5 / 60);
}

// Running, every fire mode answers FIRE once the sprint recovery is over, held or tapped:
// a single-shot press is taken only once its shot has left.
TEST(WeaponTrigger, EveryFireModeFiresWhileRunningAfterTheRecovery) {
  struct Case {
    const char* mode;
    bool semi, burst, pistolPose;
    double press;  // seconds held
    int shots;
  } cases[] = {{"semi-automatic held", true, false, false, 0.5, 1}, {"semi-automatic tapped", true, false, false, 0.04, 1},
               {"pistol tapped", true, false, true, 0.04, 1},      {"burst held", false, true, false, 0.5, 3},
               {"burst tapped", false, true, false, 0.04, 3},       {"automatic tapped", false, false, false, 0.04, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    WeaponWorld w;
    WeaponBehavior* gun = w.arm([&](WeaponBehavior& g) {
      g.semiAuto = c.semi;
      g.burstFire = c.burst;
      g.PistolSprintAnim = c.pistolPose;
    });
    w.motor->sprintActive = true;
    w.motor->moving = true;
    w.motor->inputY = 1;
    w.frames(2);
    ASSERT_FALSE(gun->canShoot);
    const double pressed = w.engine->time().time;
    w.hold(true);
    w.run(c.press);
    w.hold(false);
    w.run(1.0);
    EXPECT_EQ(30 - gun->bulletsLeft, c.shots);
    // shootStartTime holds the latest shot. A burst's third shot comes two intervals after its
    // first, so 2 x 0.097 = 0.194 s is taken off to compare the first one.
    EXPECT_NEAR(gun->shootStartTime - (c.burst ? 2 * gun->fireRate : 0), pressed + gun->recoveryTimeAmt, 2.5 / 60);
  }
}

TEST(WeaponTrigger, SelectionInTheFirstTwoSecondsSkipsTheReadyDelay) {
  WeaponWorld w;
  // arm() would run past the level's start, and the early selection could then not be observed.
  w.makeWeapon();
  w.frames(3);  // the inventory's selection at load
  WeaponBehavior* gun = w.weapon;
  EXPECT_FLOAT_EQ(gun->startTime, 0);
  EXPECT_FLOAT_EQ(gun->readyTimeAmt, 0);
  EXPECT_TRUE(w.sounds("ready").empty());
  w.run(2.5);
  w.engine->scheduler().start(*w.inventory, w.inventory->SelectWeapon(0, false, false), "SelectWeapon");
  // Selection runs as a scheduled routine, so the switch time must elapse before the ready delay
  // and its sound can be checked.
  w.run(w.inventory->switchTime + 0.05);
  EXPECT_FLOAT_EQ(gun->readyTimeAmt, gun->readyTime);
  EXPECT_GT(gun->startTime, 2.5f);
  EXPECT_EQ(w.sounds("ready").size(), 1u);
  // Nothing leaves before the ready delay is over.
  w.hold(true);
  w.frames(2);
  EXPECT_EQ(gun->bulletsLeft, 30);
  w.run(gun->readyTime);
  EXPECT_LT(gun->bulletsLeft, 30);
}

TEST(WeaponTrigger, AGrenadeThrowsOnReleaseWithAFuseShortenedByTheHold) {
  WeaponWorld w;
  const int pool = w.addPool(w.prefab("Grenade", {{{"type", "Rigidbody"}, {"mass", 0.4}},
                                                  {{"type", "SphereCollider"}, {"radius", 0.06}},
                                                  {{"type", "Projectile"}, {"damageOnImpact", false}},
                                                  {{"type", "Grenade"}, {"blast", {{"radius", 6}, {"damage", 150}}}}}),
                             4);
  WeaponBehavior* gun = w.arm([&](WeaponBehavior& g) {
    g.fireOnRelease = true;
    g.doReload = false;
    g.bulletsPerClip = 1;
    g.bulletsToReload = 1;
    g.projectilePoolIndex = pool;
    g.projectileForce = 12;
    g.pullProjectileForce = true;
    g.fireRate = 0.5f;
  });
  gun->ammo = 3;
  w.hold(true);
  w.run(1.5);
  EXPECT_TRUE(gun->fireOnReleaseState);
  EXPECT_NEAR(gun->fireHoldMult, 1.5f / 3, 0.03f);
  w.hold(false);
  float mult = 0;
  for (int i = 0; i < 120 && gun->ammo == 3; ++i) {
    // The throw resets the multiplier to 0, so its value is saved before each frame; the last one
    // saved is what the fuse was cut by. A multiplier of 0.5 leaves half of fuseTime, plus 0.2 s.
    // The loop gives up after 120 frames, and the ammunition check below then fails.
    mult = gun->fireHoldMult;
    w.frames(1);
  }
  ASSERT_EQ(gun->ammo, 2);
  auto* grenade = gun->projectile->getComponent<fps::Grenade>();
  ASSERT_NE(grenade, nullptr);
  EXPECT_NEAR(grenade->fuseTimeAmt, gun->fuseTime * (1 - mult) + 0.2f, 1e-5);
  EXPECT_FLOAT_EQ(gun->fireHoldMult, 0);
  EXPECT_FALSE(grenade->exploded);
  w.run(grenade->fuseTimeAmt + 0.05);
  EXPECT_TRUE(grenade->exploded);
}

}  // namespace
