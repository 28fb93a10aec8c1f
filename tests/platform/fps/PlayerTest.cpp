/*
 * A player is assembled from its components and driven as a game would drive it: the tests write
 * input fields, run the engine for some time, then read the motor, the character and the engine's
 * clock. Walking and jumping need the physics world with its ground and wall, while the pause test
 * adds a subsystem that changes the time scale at the start of a frame. Input fields keep their
 * value until a test changes them, so a button left true counts as held. The look test uses a bare
 * engine without physics.
 */
#include <gtest/gtest.h>

#include "platform/fps/LookControl.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerMotor.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/bullet/BulletBackend.h"

using namespace platform;

namespace {

struct PlayerTest : ::testing::Test {
  Engine engine;
  physics::PhysicsSystem physics{engine, physics::createBulletWorld()};
  GameObject* player = nullptr;
  fps::FpsInput* input = nullptr;
  fps::PlayerMotor* motor = nullptr;
  fps::PlayerCharacter* character = nullptr;

  void SetUp() override {
    GameObject* ground = engine.createObject("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    auto* box = ground->addComponent<BoxCollider>();
    box->size = {100, 1, 100};
    box->refresh();
    GameObject* wall = engine.createObject("Wall");
    // Centred at z = 10 and 1 thick, the wall has its near face at z = 9.5.
    wall->transform().setPosition({0, 1, 10});
    auto* wb = wall->addComponent<BoxCollider>();
    wb->size = {20, 2, 1};
    wb->refresh();

    player = engine.createObject("Player");
    player->setLayer(8);
    player->transform().setPosition({0, 2, 0});
    input = player->addComponent<fps::FpsInput>();
    auto* rb = player->addComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->applySettings();
    auto* capsule = player->addComponent<CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    // Half the height of 1.8, so the capsule's lowest point is the object's own position and a
    // grounded player reads y near 0.
    capsule->center = {0, 0.9f, 0};
    capsule->refresh();
    motor = player->addComponent<fps::PlayerMotor>();
    motor->capsule = capsule;
    character = player->addComponent<fps::PlayerCharacter>();
  }
};

TEST_F(PlayerTest, FallsToTheGroundWalksAndStopsAtAWall) {
  engine.runSeconds(1);
  EXPECT_TRUE(motor->grounded);
  EXPECT_NEAR(player->transform().position().y, 0, 0.05f);
  input->moveY = 1;
  engine.runSeconds(1);
  // One second at walking speed covers about walkSpeed units from z = 0; the tolerance leaves room
  // for getting under way.
  EXPECT_NEAR(player->transform().position().z, motor->walkSpeed, 0.3f);
  EXPECT_TRUE(motor->moving);
  input->sprintHold = true;
  engine.runSeconds(3);
  EXPECT_TRUE(motor->sprintActive);
  // The capsule's centre can come no nearer than its radius: 9.5 - 0.4 = 9.1, with 0.05 of slack.
  // The lower bound that follows shows the player did reach the wall.
  EXPECT_LT(player->transform().position().z, 9.5f - 0.4f + 0.05f) << "the wall stops the capsule";
  EXPECT_GT(player->transform().position().z, 8.5f);
}

TEST_F(PlayerTest, JumpsOncePerPress) {
  engine.runSeconds(1);
  // The press is never cleared, so it is still true when the player lands, and a motor that read
  // it as a fresh press would take off again.
  input->jumpPress = true;
  engine.runSeconds(0.2);
  EXPECT_TRUE(motor->jumping);
  EXPECT_GT(player->transform().position().y, 0.4f);
  engine.runSeconds(1.5);
  EXPECT_TRUE(motor->grounded) << "holding the button does not jump again";
}

TEST_F(PlayerTest, DamageHookReportsThenDies) {
  std::vector<float> reports;
  character->onHealthReported = [&](float hp) { reports.push_back(hp); };
  character->ApplyDamage(30);
  character->invulnerable = true;
  // A hit on an invulnerable character takes nothing off but still reports, which is why 70
  // appears twice in the list below.
  character->ApplyDamage(30);
  character->invulnerable = false;
  character->ApplyDamage(69.5f);
  EXPECT_TRUE(character->dead) << "0.5 hit points is fewer than 1";
  character->ApplyDamage(10);
  EXPECT_EQ(reports, (std::vector<float>{70, 70, 0.5f})) << "the dead report nothing";
}

TEST_F(PlayerTest, BulletTimeEasesTheTimeScale) {
  engine.frame();
  input->bulletTimePress = true;
  engine.runSeconds(0.5);
  EXPECT_FLOAT_EQ(engine.time().timeScale, character->bulletTimeSpeed);
  // The fixed step shrinks with the time scale, from 0.02 at full speed.
  EXPECT_NEAR(engine.time().fixedDeltaTime, 0.02f * character->bulletTimeSpeed, 1e-6f) << "physics follows";
  input->bulletTimePress = false;
  engine.runSeconds(1);
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1);
  engine.time().timeScale = 0;  // a paused game stays paused
  engine.runSeconds(1);
  EXPECT_FLOAT_EQ(engine.time().timeScale, 0);
}

// The window hands its taps over at the start of a frame, after the frame's step has been
// measured at full speed: a pause tapped then (during bullet time or after it) must hold.
struct PauseFromTheWindow : Subsystem {
  bool armed = false;
  void beginFrame(Engine& e) override {
    if (armed) e.time().timeScale = 0;
    // Disarming makes the pause a single write; from the next frame on, nothing here keeps the
    // scale at 0, so the character must leave it alone.
    armed = false;
  }
};

TEST_F(PlayerTest, APauseArrivingMidFrameStaysPaused) {
  PauseFromTheWindow window;
  engine.addSubsystem(&window);
  for (const bool bulletTime : {false, true}) {
    // The round before left the scale at 0, so it has to be restored before bullet time can be
    // tried.
    engine.time().timeScale = 1;
    input->bulletTimePress = bulletTime;
    engine.runSeconds(0.3);
    window.armed = true;
    engine.frame();
    EXPECT_FLOAT_EQ(engine.time().timeScale, 0) << (bulletTime ? "in bullet time" : "at normal speed");
    const double before = engine.time().time;
    engine.runSeconds(1);
    EXPECT_EQ(engine.time().time, before) << "no game time passes behind the pause";
  }
  // The window is a local and the engine belongs to the fixture and outlives it, so the pointer
  // must be withdrawn before the test returns.
  engine.removeSubsystem(&window);
}

TEST(LookControl, TurnsBodyAndCameraWithinLimits) {
  Engine engine;
  GameObject* body = engine.createObject("Body");
  GameObject* cam = engine.createObject("Cam", body);
  auto* look = body->addComponent<fps::LookControl>();
  look->pitchTarget = cam;
  engine.frame();
  look->pointer = {10, 0};
  engine.frame();
  EXPECT_NEAR(body->transform().eulerAngles().y, 30, 1e-3f) << "10 x sensitivity 3";
  look->pointer = {0, 0};
  // 500 is far beyond the limit, so the angle must stop exactly at maximumY.
  look->turn(0, 500);
  EXPECT_FLOAT_EQ(look->verticalAngle, look->maximumY);
  // The target lies level with the camera along +x. A forward x of 1 therefore needs both a turn
  // of the body and the loss of the pitch left by the call before.
  look->lookAt(cam->transform().position() + Vec3(5, 0, 0));
  EXPECT_NEAR(cam->transform().forward().x, 1, 1e-3f);
}

}  // namespace
