/*
 * Drives the kill counter, the player's death, the joystick and the slow-motion window through a
 * real engine with in-memory preferences. The fixture builds a manager and a player, runs one
 * frame and then hands over a level with a target of three kills. Tests act on the manager and
 * read the outcome from its state or from the player's input component, where the last kill
 * switches slow motion on. Frames matter for the input tests: a held stick is read on the next
 * frame.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "platform/prefs/memory/MemoryPrefs.h"
#include "weapons/InputControl.h"

using namespace platform;

namespace {

struct Match : ::testing::Test {
  prefs::MemoryPrefs prefs;
  Engine engine;
  Vennik::GameManager* manager = nullptr;
  InputControl* input = nullptr;
  Vennik::Level level;
  void SetUp() override {
    engine.provide<prefs::Prefs>(&prefs);
    manager = engine.createObject("GameManager")->addComponent<Vennik::GameManager>();
    GameObject* player = engine.createObject("Player");
    input = player->addComponent<InputControl>();
    player->addComponent<fps::PlayerCharacter>();
    engine.frame();
    level.target = 3;
    manager->setCurrentLevel(level);
  }
};

// The counter goes 3, 2, 1, 0, and slow motion starts on reaching 0. The flag is then cleared by
// hand, so the fourth kill, which takes the counter to -1, would show up if it started slow motion
// again.
TEST_F(Match, KillsCountDownAndTheLastStartsSlowMotionOnce) {
  manager->updateTerroristKills();
  manager->updateTerroristKills();
  EXPECT_FALSE(input->canSlowMotion);
  manager->updateTerroristKills();
  EXPECT_TRUE(input->canSlowMotion);
  EXPECT_TRUE(input->bulletTimePress);
  EXPECT_EQ(manager->gameState, Vennik::GameState::Completed);
  input->canSlowMotion = false;
  manager->updateTerroristKills();
  EXPECT_EQ(manager->totalTarget, -1) << "extra kills keep counting";
  EXPECT_FALSE(input->canSlowMotion) << "no second slow motion";
  EXPECT_TRUE(engine.log().contains("Vennik.LevelLevel"));
}

TEST_F(Match, DeathFailsOrWinsDependingOnTheKillsLeft) {
  manager->setPlayerHealth(0);
  EXPECT_EQ(manager->gameState, Vennik::GameState::Failed);
  // Put back by hand, because the first death left the state at Failed and the second half needs a
  // match still being played.
  manager->gameState = Vennik::GameState::Gameplay;
  for (int i = 0; i < 3; ++i) manager->updateTerroristKills();
  manager->setPlayerHealth(-5);
  EXPECT_EQ(manager->gameState, Vennik::GameState::Completed) << "dying after the last kill is a win";
}

TEST_F(Match, JoystickDeadZoneAndSprint) {
  struct Case {
    float x, y;
    Vec2 move;
    bool sprint;
  };
  // The expected moves fit a dead zone of 0.25 with the rest stretched back to full range: 0.5
  // gives (0.5 - 0.25) / 0.75 = 1/3, 0.2 gives nothing and -1 stays -1. Sprint goes by the size of
  // the push, so full backwards sprints too.
  const Case cases[] = {
      {0, 0.5f, {0, 1.0f / 3}, false},
      {0, 0.8f, {0, 0.55f / 0.75f}, true},
      {0.2f, 0, {0, 0}, false},
      {0, -1, {0, -1}, true},
  };
  GameObject* stick = engine.createObject("Stick");
  auto* joystick = stick->addComponent<controls::VirtualControl>();
  input->Joystick = joystick;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    joystick->hold(c.x, c.y);
    engine.frame();
    EXPECT_NEAR(input->moveInput.x, c.move.x, 1e-5f);
    EXPECT_NEAR(input->moveInput.y, c.move.y, 1e-5f);
    EXPECT_EQ(input->sprintHold, c.sprint);
    EXPECT_FLOAT_EQ(input->moveY, c.move.y);
  }
  input->enableJoystick(false);
  engine.frame();
  EXPECT_EQ(input->moveY, 0) << "a switched-off joystick moves nothing";
}

TEST_F(Match, SlowMotionWindowRunsOnRealTime) {
  input->allowSlomoEffetct(true, 3);
  engine.time().timeScale = 0.2f;  // game time crawls; the window does not care
  // At a scale of 0.2 the 3.1 seconds run here are about 0.62 of game time, so a window counted in
  // game time would still be open at the end.
  engine.runSeconds(2.9);
  EXPECT_TRUE(input->canSlowMotion);
  engine.runSeconds(0.2);
  EXPECT_FALSE(input->canSlowMotion);
  EXPECT_FALSE(input->bulletTimePress);
}

}  // namespace
