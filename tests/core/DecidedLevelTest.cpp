// A decided level stays decided: whatever happens to the player in the three seconds of slow
// motion after the last needed kill (a hit, death, a pause), the level completes once, pays
// once and time comes back to normal speed; bullet time is heard starting and ending.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/GameplayController.h"
#include "core/Store.h"
#include "platform/fps/PlayerCharacter.h"
#include "support/ShippedGameplay.h"

using namespace platform;

namespace {

struct DecidedLevel : testing_support::ShippedGameplay {
  GameplayController* controller = nullptr;
  Vennik::GameManager* match = nullptr;
  fps::PlayerCharacter* player = nullptr;
  void SetUp() override {
    hear({"bullet_time_in", "bullet_time_out", "level_complete", "game_over", "reward"});
    loadGameplay(0);
    controller = engine.world().findObjectOfType<GameplayController>();
    match = Vennik::GameManager::instance;
    player = engine.world().findObjectOfType<fps::PlayerCharacter>();
    ASSERT_TRUE(controller && match && player);
    engine.runSeconds(0.5);
  }
  void lastKills() {
    for (int i = 0; i < 3; ++i) match->updateTerroristKills();
  }
  int cash() { return Vennik::Store::of(engine).get(Vennik::keys::TotalCash); }
  size_t vibrations() { return engine.events().ofType("vibrate").size(); }
  bool shows(const char* path) { return engine.world().find("Canvas")->transform().find(path)->gameObject().activeInHierarchy(); }
};

// A hit of 20 or a death, one second into the slow motion.
struct HitInTheWindow : DecidedLevel, ::testing::WithParamInterface<float> {};

TEST_P(HitInTheWindow, CompletesAndPaysOnceAndTimeComesBack) {
  lastKills();
  engine.runSeconds(1);
  ASSERT_LT(engine.time().timeScale, 1);
  player->ApplyDamage(GetParam());
  engine.runSeconds(2.5);  // past the end of the window
  EXPECT_TRUE(shows("CompletePanel"));
  EXPECT_FALSE(shows("FailedPanel"));
  EXPECT_EQ(cash(), 25);
  EXPECT_EQ(vibrations(), 1u);
  EXPECT_EQ(played("level_complete"), 1u);
  EXPECT_EQ(played("game_over"), 0u);
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1);
  // The panel opened with the hit; its buttons follow about four seconds of game time later.
  EXPECT_FALSE(shows("CompletePanel/Continue"));
  engine.runSeconds(3.4);
  EXPECT_TRUE(shows("CompletePanel/Continue"));
  EXPECT_EQ(cash(), 25);
}
INSTANTIATE_TEST_SUITE_P(HitOrDeath, HitInTheWindow, ::testing::Values(20.0f, 150.0f),
                         [](const auto& info) { return info.param < 100 ? "Hit" : "Death"; });

// Paused one second into the window, for half a second (resumed inside it) or for five
// (the window ends while paused).
struct PauseInTheWindow : DecidedLevel, ::testing::WithParamInterface<double> {};

TEST_P(PauseInTheWindow, StillCompletesOnceResumed) {
  lastKills();
  engine.runSeconds(1);
  controller->GamePause();
  engine.runSeconds(GetParam());
  controller->GamePause();
  engine.runSeconds(2.5);
  EXPECT_TRUE(shows("CompletePanel"));
  EXPECT_FALSE(shows("FailedPanel"));
  EXPECT_EQ(cash(), 25);
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1);
  EXPECT_EQ(match->gameState, Vennik::GameState::Completed);
}
INSTANTIATE_TEST_SUITE_P(ShortOrLong, PauseInTheWindow, ::testing::Values(0.5, 5.0),
                         [](const auto& info) { return info.param < 1 ? "ResumedInside" : "WindowEndsWhilePaused"; });

// The last kill with little time left: the slow motion outlasts the countdown's game time
// (about 1.07 s of it) or not, and the level is won either way.
struct LastKillLate : DecidedLevel, ::testing::WithParamInterface<float> {};

TEST_P(LastKillLate, IsWonAndNotFailedByTheCountdown) {
  controller->timerVar = GetParam();
  lastKills();
  engine.runSeconds(3.5);
  EXPECT_TRUE(shows("CompletePanel"));
  EXPECT_FALSE(shows("FailedPanel"));
  EXPECT_FALSE(controller->timeUp);
  EXPECT_EQ(cash(), 25);
  EXPECT_EQ(played("game_over"), 0u);
  const float left = controller->timerVar;
  EXPECT_GT(left, 0) << "the countdown stopped with the match decided";
  engine.runSeconds(5);
  EXPECT_FLOAT_EQ(controller->timerVar, left);
  EXPECT_FALSE(shows("FailedPanel"));
}
INSTANTIATE_TEST_SUITE_P(SecondsLeft, LastKillLate, ::testing::Values(0.05f, 0.5f, 1.0f, 1.5f),
                         [](const auto& info) { return "Left" + std::to_string(static_cast<int>(info.param * 100)) + "cs"; });

TEST_F(DecidedLevel, BulletTimeIsHeardStartingAndEnding) {
  EXPECT_EQ(played("bullet_time_in"), 0u);
  lastKills();
  engine.runFrames(2);
  EXPECT_EQ(played("bullet_time_in"), 1u);
  EXPECT_EQ(played("bullet_time_out"), 0u);
  engine.runSeconds(3.1);
  EXPECT_EQ(played("bullet_time_in"), 1u);
  EXPECT_EQ(played("bullet_time_out"), 1u);
}

TEST_F(DecidedLevel, AFailedLevelIsNotCompletedOrFailedAgain) {
  player->ApplyDamage(150);
  ASSERT_TRUE(shows("FailedPanel"));
  controller->LevelFailed();
  controller->LevelCompleted();
  controller->timerVar = 0.1f;
  engine.runSeconds(1);
  EXPECT_FALSE(shows("CompletePanel"));
  EXPECT_EQ(cash(), 0);
  EXPECT_EQ(vibrations(), 1u);
  EXPECT_EQ(played("game_over"), 1u);
}

}  // namespace
