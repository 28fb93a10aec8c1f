#include <cmath>

#include <gtest/gtest.h>

#include "platform/fps/ShellCasing.h"
#include "weapons/WeaponFixture.h"

using namespace platform;
using weapons_test::WeaponWorld;

namespace {

std::vector<double> starts(const std::vector<nlohmann::json>& events) {
  std::vector<double> out;
  for (const auto& e : events) out.push_back(e["start"].get<double>());
  return out;
}

TEST(WeaponFire, AutomaticFireIsExactlyFireRateApartOnTheAudioClockAtSixtyFrames) {
  WeaponWorld w(60);
  WeaponBehavior* gun = w.arm();
  w.hold(true);
  w.run(1.0);
  const auto shots = starts(w.sounds("gunshot_rifle"));
  ASSERT_GE(shots.size(), 9u);
  for (size_t i = 1; i < shots.size(); ++i) EXPECT_NEAR(shots[i] - shots[i - 1], 0.097, 1e-4) << i;
  // Scheduled ahead of the clock, on both sources in turn.
  EXPECT_GT(shots.back(), w.audioNow() - 0.097);
  EXPECT_TRUE(gun->autoFireAsource1->isPlaying());
  EXPECT_TRUE(gun->autoFireAsource2->isPlaying());
  EXPECT_EQ(gun->bulletsLeft, 30 - static_cast<int>(shots.size()));
}

// A slower phone must not make a slower rifle: held, the shots keep exactly the fire rate on
// the audio clock at every frame rate, down to the sample.
class WeaponCadence : public ::testing::TestWithParam<int> {};

TEST_P(WeaponCadence, HeldFireKeepsTheRateToTheSample) {
  WeaponWorld w(GetParam());
  WeaponBehavior* gun = w.arm([](WeaponBehavior& g) { g.bulletsPerClip = 1000; });
  gun->bulletsLeft = 1000;
  w.hold(true);
  w.run(3.0);
  const auto shots = starts(w.sounds("gunshot_rifle"));
  ASSERT_GE(shots.size(), static_cast<size_t>(3.0 / gun->fireRate) - 1);
  const auto sample = [](double t) { return std::llround(t * audio::kSampleRate); };
  for (size_t i = 1; i < shots.size(); ++i)
    EXPECT_EQ(sample(shots[i]) - sample(shots[0]), sample(double(i) * gun->fireRate)) << "shot " << i;
}

INSTANTIATE_TEST_SUITE_P(FrameRates, WeaponCadence, ::testing::Values(24, 30, 45, 60, 90, 144));

TEST(WeaponFire, APauseRestartsTheScheduleAtTheCurrentAudioTime) {
  WeaponWorld w;
  w.arm();
  w.hold(true);
  w.run(0.5);
  w.hold(false);
  w.run(0.5);
  w.engine->events().clearRecorded();
  w.hold(true);
  w.frames(2);  // the input is read in the first frame, the shot leaves in it
  const auto shots = starts(w.sounds("gunshot_rifle"));
  ASSERT_FALSE(shots.empty());
  EXPECT_NEAR(shots.front(), w.audioNow() - 1.0 / 60, 1.0 / 60 + 1e-6);
  EXPECT_LE(shots.front(), w.audioNow());
}

TEST(WeaponFire, SlowMotionPlaysShotsAtOnceSpacedInGameTime) {
  WeaponWorld w;
  WeaponBehavior* gun = w.arm();
  w.character->allowBulletTime = false;
  w.engine->time().timeScale = 0.5f;
  w.hold(true);
  const double start = w.engine->time().time;
  w.run(1.0);
  const auto shots = w.sounds("gunshot_rifle");
  ASSERT_GE(shots.size(), 3u);
  for (const auto& s : shots) {
    EXPECT_TRUE(s["oneShot"].get<bool>());
    EXPECT_FALSE(s["scheduled"].get<bool>());
  }
  // Half a second of game time at one shot per 0.097 s or a little more.
  const double gameSeconds = w.engine->time().time - start;
  EXPECT_LE(static_cast<double>(shots.size()), gameSeconds / gun->fireRate + 1);
  EXPECT_GE(static_cast<double>(shots.size()), gameSeconds / (gun->fireRate + 2.0 / 60) - 1);
}

TEST(WeaponFire, HitsDamageByLayerAndMask) {
  struct Case {
    int layer;
    int mask;
    bool hurt;
  } cases[] = {{13, ~(1 << 8), true}, {5, ~(1 << 8), false}, {13, ~((1 << 8) | (1 << 13)), false}};
  for (const Case& c : cases) {
    WeaponWorld w;
    WeaponBehavior* gun = w.arm([&](WeaponBehavior& g) {
      g.semiAuto = true;
      g.bulletMask = c.mask;
    });
    fps::NpcController* npc = w.npc(10);
    npc->gameObject().setLayer(c.layer);  // what the hit is judged by; the collider stays castable
    w.box("Backstop", 20, 0);
    w.hold(true);
    w.frames(3);
    EXPECT_EQ(gun->bulletsLeft, 29);
    EXPECT_FLOAT_EQ(npc->hitPoints, c.hurt ? 75.0f : 100.0f) << c.layer << " " << c.mask;
    EXPECT_EQ(w.character->lastHitTime > 0, c.hurt);
  }
}

TEST(WeaponFire, TheGamesDamageRelayTakesHitsAndImpactsAlertRelaysWithinTenMetres) {
  WeaponWorld w;
  w.arm([](WeaponBehavior& g) { g.semiAuto = true; });
  weapons_test::Damage* hit = w.relay(10);
  weapons_test::Damage* near = w.relay(10, 9);
  weapons_test::Damage* far = w.relay(10, 13);
  w.hold(true);
  w.frames(3);
  EXPECT_FLOAT_EQ(hit->taken, 25);
  EXPECT_EQ(hit->alerts, 1);
  EXPECT_EQ(near->alerts, 1);  // its box comes within 8 m of the impact
  EXPECT_EQ(far->alerts, 0);
  EXPECT_EQ(near->hits + far->hits, 0);
}

TEST(WeaponFire, AShotgunBleedsOncePerShotButHurtsWithEveryPellet) {
  WeaponWorld w;
  WeaponBehavior* gun = w.arm([](WeaponBehavior& g) {
    g.semiAuto = true;
    g.projectileCount = 8;
    g.damage = 5;
  });
  fps::NpcController* npc = w.npc(6, "Flesh");
  w.hold(true);
  w.frames(3);
  EXPECT_EQ(gun->hitCount, 8);
  EXPECT_FLOAT_EQ(npc->hitPoints, 100 - 8 * 5);
  EXPECT_EQ(w.effects->impacts, 1);
  EXPECT_EQ(w.effects->marks, 0);
}

TEST(WeaponFire, PelletsIntoAWallEachLeaveAnImpactAndAPooledMark) {
  WeaponWorld w;
  const int marks = w.addPool(w.prefab("Mark", {{{"type", "DecalMark"}, {"markDuration", 30}}}), 6);
  w.effects->markPoolIndex = marks;
  w.arm([](WeaponBehavior& g) {
    g.semiAuto = true;
    g.projectileCount = 8;
  });
  w.box("Wall", 6, 0);
  w.hold(true);
  w.frames(3);
  EXPECT_EQ(w.effects->impacts, 8);
  EXPECT_EQ(w.effects->marks, 8);
  // Eight marks from a pool of six: the oldest were taken back.
  EXPECT_EQ(w.spawner->createdCount(marks), 6);
  EXPECT_EQ(w.spawner->activeCount(marks), 6);
}

TEST(WeaponFire, UnderWaterTheSecondCastHurtsWithoutLeavingEffects) {
  WeaponWorld w;
  w.arm([](WeaponBehavior& g) { g.semiAuto = true; });
  // The view looks down into a pool: water surface on layer 18, a target below it.
  w.look->turn(0, -30);
  w.box("Water", 3, 18, "Water", {20, 0.2f, 20}, 0.5f);
  GameObject* below = w.box("Diver", 2.3f, 13, "Untagged", {2, 0.5f, 0.5f}, 0.25f);
  auto* npc = below->addComponent<fps::NpcController>();
  auto* body = below->addComponent<fps::DamageTarget>();
  body->kind = fps::DamageKind::NpcBody;
  body->npc = npc;
  w.hold(true);
  w.frames(3);
  EXPECT_FLOAT_EQ(npc->hitPoints, 75);
  EXPECT_EQ(w.effects->impacts, 1);  // the splash only
}

// Shot n of a string sees bulletsJustFired n - 1.
TEST(WeaponFire, SpreadGrowsWithTheStringUnderRecoilIncrease) {
  WeaponWorld w;
  WeaponBehavior* gun = w.arm([](WeaponBehavior& g) {
    g.shotSpread = 0.1f;
    g.useRecoilIncrease = true;
  });
  const float expected[] = {1.2f, 1.2f, 1.2f, 1.2f, 1.2f, std::pow(2.0f, 0.6f), std::pow(3.0f, 0.6f)};
  auto sidewaysSpread = [&](int alreadyFired, bool increase) {
    gun->useRecoilIncrease = increase;
    gun->bulletsJustFired = alreadyFired;
    w.engine->random().seed(99);
    return gun->SprayDirection().x;
  };
  const float base = sidewaysSpread(0, false);
  ASSERT_NE(base, 0);
  for (int shot = 1; shot <= 7; ++shot)
    EXPECT_NEAR(sidewaysSpread(shot - 1, true) / base, expected[shot - 1], 1e-4) << "shot " << shot;
  EXPECT_FLOAT_EQ(gun->shotSpreadAmt, 0.1f);
}

TEST(WeaponFire, KickFeedsTheLookRecoilAccumulators) {
  WeaponWorld w;
  WeaponBehavior* gun = w.arm([](WeaponBehavior& g) { g.useViewClimb = true; });
  w.look->setEnabled(false);  // keep the accumulators as the kick leaves them
  auto kick = [&](bool increase, int fired) {
    w.look->recoilX = w.look->recoilY = 0;
    gun->useRecoilIncrease = increase;
    gun->bulletsJustFired = fired;
    w.engine->random().seed(5);
    gun->WeaponKick();
    return Vec2(w.look->recoilX, w.look->recoilY);
  };
  const Vec2 plain = kick(false, 0);
  // Standing, not zoomed: up is 1.5..2 times kickUp x 1.75, an eighth of it climbs.
  EXPECT_GE(plain.y, 1.5f * 7 * 1.75f * 0.125f - 1e-4f);
  EXPECT_LE(plain.y, 2.0f * 7 * 1.75f * 0.125f + 1e-4f);
  EXPECT_GE(plain.x, 0.75f - 2 * 2 * 1.75f * 0.25f - 1e-4f);
  EXPECT_LE(plain.x, 0.75f + 2 * 2 * 1.75f * 0.25f + 1e-4f);
  const float c = std::pow(3.0f, 1.2f / 1.75f);
  const Vec2 grown = kick(true, 6);
  EXPECT_NEAR(grown.y, plain.y * c / 6, 1e-4);
  EXPECT_NEAR(grown.x, plain.x * c * 0.5f, 1e-4);
  EXPECT_NEAR(kick(true, 2).y, plain.y * 1.2f / 6, 1e-4);
  EXPECT_LE(std::abs(gun->randZkick), gun->kickRollAmt);
}

TEST(WeaponFire, AShotLeavesAsAimedBeforeItsOwnKick) {
  WeaponWorld w;
  WeaponBehavior* gun = w.arm([](WeaponBehavior& g) {
    g.semiAuto = true;
    g.useWeaponKick = true;
    g.kickUp = 8;  // the camera climbs a couple of degrees at the shot
    g.kickSide = 0;
  });
  // A hand-sized target 25 m ahead at eye height: a shot bent by its own kick flies over it.
  auto* target = w.box("Target", 25, 13, "Untagged", {0.15f, 0.15f, 0.15f})->addComponent<weapons_test::Damage>();
  w.hold(true);
  w.frames(3);
  EXPECT_EQ(target->hits, 1);
  EXPECT_FLOAT_EQ(gun->kickUpAmt, 8 * 1.75f) << "the shot did kick";
}

TEST(WeaponFire, ShellsComeFromThePool) {
  WeaponWorld w;
  const int shells = w.addPool(
      w.prefab("Shell", {{{"type", "Rigidbody"}, {"mass", 0.02}},
                         {{"type", "BoxCollider"}, {"size", {0.01, 0.01, 0.03}}},
                         {{"type", "ShellCasing"}}}),
      3);
  GameObject* port = nullptr;
  WeaponBehavior* gun = w.arm([&](WeaponBehavior& g) {
    g.spawnShell = true;
    g.shellRBPoolIndex = shells;
    port = w.engine->createObject("EjectPort", &g.gameObject());
    port->transform().setLocalPosition({0.05f, 0, 0.2f});
    g.shellEjectPosition = port;
    g.shellDuration = 5;
  });
  w.hold(true);
  w.run(0.5);
  const int fired = 30 - gun->bulletsLeft;
  ASSERT_GE(fired, 4);
  EXPECT_EQ(w.spawner->createdCount(shells), 3);
  EXPECT_EQ(w.spawner->activeCount(shells), 3);
  auto* casing = gun->shell->getComponent<fps::ShellCasing>();
  ASSERT_NE(casing, nullptr);
  EXPECT_EQ(casing->weapon.get(), gun);
  EXPECT_EQ(casing->playerObj.get(), w.player);
  // Thrown out to the right of the gun and returned after its duration.
  w.hold(false);
  w.run(0.5);
  EXPECT_GT(gun->shell->transform().position().x, port->transform().position().x);
  w.run(6);
  EXPECT_EQ(w.spawner->activeCount(shells), 0);
}

}  // namespace
