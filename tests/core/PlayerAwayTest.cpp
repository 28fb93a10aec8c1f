// A player called away (the window loses the focus or is minimised, the page is hidden)
// finds the level paused on return, as if he had pressed pause, and resumes it himself.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/GameplayController.h"
#include "support/ShippedGameplay.h"

using namespace platform;

namespace {

struct PlayerAway : testing_support::ShippedGameplay {
  GameplayController* controller = nullptr;
  void SetUp() override {
    loadGameplay(0);
    controller = engine.world().findObjectOfType<GameplayController>();
    ASSERT_NE(controller, nullptr);
    engine.events().record(true);
    engine.runSeconds(1);
  }
  bool paused() { return controller->_levelPaused->activeInHierarchy(); }
  Vennik::GameState state() { return Vennik::GameManager::instance->gameState; }
};

TEST_F(PlayerAway, ALostFocusPausesTheLevelUntilThePlayerResumes) {
  focus.report(false);
  EXPECT_TRUE(paused());
  EXPECT_FLOAT_EQ(engine.time().timeScale, 0);
  EXPECT_EQ(state(), Vennik::GameState::Paused);
  EXPECT_EQ(engine.events().ofType("vibrate").size(), 1u) << "as the pause button does";
  const float left = controller->timerVar;
  engine.runSeconds(2);
  focus.report(true);
  engine.runSeconds(2);
  EXPECT_TRUE(paused()) << "coming back does not resume by itself";
  EXPECT_FLOAT_EQ(controller->timerVar, left);
  controller->GamePause();  // the player's RESUME
  EXPECT_FALSE(paused());
  engine.runSeconds(1);
  EXPECT_LT(controller->timerVar, left);
}

TEST_F(PlayerAway, APausedLevelStaysPausedWhenThePlayerGoesAway) {
  controller->GamePause();
  focus.report(false);
  EXPECT_TRUE(paused()) << "a second pause would have been a resume";
  EXPECT_FLOAT_EQ(engine.time().timeScale, 0);
  EXPECT_EQ(engine.events().ofType("vibrate").size(), 1u);
}

TEST_F(PlayerAway, ADecidedLevelIsNotPaused) {
  controller->LevelCompleted();
  focus.report(false);
  EXPECT_FALSE(paused());
  EXPECT_TRUE(controller->_levelComplete->activeInHierarchy());
}

TEST_F(PlayerAway, OnlyTheLevelOnScreenHearsIt) {
  // The level played again: the first load's controller is gone and must not be called.
  engine.scenes().loadNow(kGameplayScene);
  engine.frame();
  controller = engine.world().findObjectOfType<GameplayController>();
  ASSERT_NE(controller, nullptr);
  focus.report(false);
  EXPECT_TRUE(paused());
  EXPECT_EQ(engine.events().ofType("vibrate").size(), 1u);
}

}  // namespace
