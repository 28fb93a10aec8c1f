/*
 * Checks whom a detonation alerts, whom it hurts, and when. Each test stands soldiers inside and
 * outside the 6 m blast, damages a target made by the fixture's helper, then compares health and
 * alert state. The frames run before the hit are needed, because a soldier's start runs in its
 * first frame.
 */
#include "SoldierFixture.h"
#include "platform/fps/DamageTarget.h"

namespace opponents_testing {
namespace {

struct Blasts : SoldierWorld {
  fps::DamageTarget* explosive(fps::DamageKind kind, const Vec3& at) {
    GameObject* o = box(kind == fps::DamageKind::Mine ? "Mine" : "Barrel", at, {0.8f, 1.2f, 0.8f});
    auto* t = o->addComponent<fps::DamageTarget>();
    t->kind = kind;
    t->hitPoints = 1;
    t->detonationDelay = 1;
    t->blast.radius = 6;
    t->blast.damage = 200;
    t->blast.alertRadius = 50;
    return t;
  }
};

TEST_F(Blasts, ADetonationAlertsWithin50mAtOnceAndTheBlastHurtsAfterTheDelay) {
  TerroristAI* near = soldier({0, 0, 3});
  TerroristAI* within = soldier({0, 0, -45});
  TerroristAI* beyond = soldier({38, 0, -38});  // 53.7 m
  fps::DamageTarget* barrel = explosive(fps::DamageKind::Explosive, {0, 0.6f, 0});
  engine.runFrames(2);

  barrel->ApplyDamage(10);
  engine.frame();
  EXPECT_TRUE(near->isAlerted);
  EXPECT_TRUE(within->isAlerted) << "45 m away still hears the detonation start";
  EXPECT_FALSE(beyond->isAlerted);
  EXPECT_EQ(near->Health, 100) << "nothing is hurt before the delay";

  // The frame above plus 0.9 s stays just short of the 1 s delay; the further 0.2 s below passes
  // it.
  seconds(0.9);
  EXPECT_EQ(near->Health, 100);
  seconds(0.2);
  EXPECT_TRUE(near->isDead) << "every body part inside the blast takes its share";
  EXPECT_EQ(within->Health, 100);
  EXPECT_EQ(beyond->Health, 100);
}

TEST_F(Blasts, AMineHurtsEveryRelayInsideItsBlastAtOnce) {
  TerroristAI* s = soldier({0, 0, 4.5f});
  TerroristAI* outside = soldier({0, 0, 12});
  fps::DamageTarget* mine = explosive(fps::DamageKind::Mine, {0, 0.1f, 0});
  engine.runFrames(2);
  mine->ApplyDamage(1);
  // No frame runs between the hit and these checks, so the harm must be done within ApplyDamage,
  // although the helper sets a delay of 1 here too.
  EXPECT_LT(s->Health, 100);
  EXPECT_TRUE(s->isAlerted);
  EXPECT_EQ(outside->Health, 100);
}

}  // namespace
}  // namespace opponents_testing
