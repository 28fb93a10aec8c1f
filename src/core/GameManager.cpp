/*
 * Keeps the state of one match and passes its verdict to the GameplayController. setCurrentLevel
 * loads the kill counter, updateTerroristKills counts it down and may set Completed, and
 * setPlayerHealth may set Failed. A kill only changes the state; CheckGameStatus delivers it,
 * either after the next health report or when called on its own.
 */
#include "core/GameManager.h"

#include "core/GameplayController.h"
#include "platform/engine/Counts.h"
#include "platform/fps/PlayerCharacter.h"
#include "weapons/InputControl.h"

namespace Vennik {

void GameManager::awake() {
  // The first manager to wake keeps the slot; a later one leaves it alone.
  if (!instance) instance = this;
  gamePlayConrtroller = engine().world().findObjectOfType<GameplayController>();
  gameState = GameState::Gameplay;
}

void GameManager::start() {
  // The player character reports its health after every hit it takes.
  if (auto* player = engine().world().findObjectOfType<platform::fps::PlayerCharacter>())
    player->onHealthReported = [](float hitPointsLeft) {
      // The callback captures nothing and goes through instance, so a report that comes after
      // onDestroy is dropped.
      if (instance) instance->setPlayerHealth(hitPointsLeft);
    };
}

void GameManager::onDestroy() {
  // Only the registered manager clears the slot, so destroying a second one does not cut off the
  // first.
  if (instance == this) instance = nullptr;
}

void GameManager::setCurrentLevel(const Level& lvl) {
  // Only the address is kept, so the Level has to outlive its use here.
  currentLevel = &lvl;
  totalTarget = lvl.target;
  // The level's text form is its type name, as it has always been logged.
  engine().log().debug("Vennik.LevelLevel");
  if (gamePlayConrtroller) gamePlayConrtroller->updateTargetTxt(totalTarget, totalTarget);
}

void GameManager::updateTerroristKills() {
  // 1. The last needed kill opens 3 s of slow motion.
  if (totalTarget == 1)
    if (auto* controls = engine().world().findObjectOfType<InputControl>()) controls->allowSlomoEffetct(true, 3);
  // 2.
  totalTarget = platform::counts::sub(totalTarget, 1);
  // 3.
  if (totalTarget <= 0 && gameState != GameState::Completed) gameState = GameState::Completed;
  // 4.
  if (gamePlayConrtroller) gamePlayConrtroller->updateTargetTxt(totalTarget, totalTarget);
}

void GameManager::setPlayerHealth(float remainingHealth) {
  // 1.
  playerHealth = remainingHealth;
  // This call can already fail the level when health is gone. A report of -20 reaches the
  // controller as -20 and then as 0, which leaves the bar at 0.
  if (gamePlayConrtroller) gamePlayConrtroller->SetPlayerHealth(remainingHealth);
  // 2. Dying after the last needed kill still wins.
  if (playerHealth <= 0) {
    if (gamePlayConrtroller) gamePlayConrtroller->SetPlayerHealth(0);
    if (totalTarget <= 0) {
      if (gameState != GameState::Completed) gameState = GameState::Completed;
    } else if (gameState != GameState::Failed) {
      gameState = GameState::Failed;
    }
  }
  // 3.
  CheckGameStatus();
}

void GameManager::CheckGameStatus() {
  // Repeated verdicts are harmless, because the controller acts on the first one alone.
  if (!gamePlayConrtroller) return;
  if (gameState == GameState::Failed)
    gamePlayConrtroller->LevelFailed();
  else if (gameState == GameState::Completed)
    gamePlayConrtroller->LevelCompleted();
}

void GameManager::describe(platform::TypeBuilder<GameManager>& t) {
  t.field("gameState", &GameManager::gameState).field("gamePlayConrtroller", &GameManager::gamePlayConrtroller);
  t.field("playerHealth", &GameManager::playerHealth).field("totalTarget", &GameManager::totalTarget);
  t.field("currentLevel", &GameManager::currentLevel);
  t.op("updateTerroristKills", &GameManager::updateTerroristKills).op("setPlayerHealth", &GameManager::setPlayerHealth);
  t.op("CheckGameStatus", &GameManager::CheckGameStatus);
}

}  // namespace Vennik
