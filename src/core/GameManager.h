#pragma once
// The referee of one level: counts down the kills the level still needs, takes the player's
// health after every hit and decides when the match is won or lost. The level controller
// shows all of it.
#include "core/GameState.h"
#include "core/Level.h"
#include "platform/engine/Engine.h"

class GameplayController;

namespace Vennik {

class GameManager : public platform::Component {
 public:
  static inline GameManager* instance = nullptr;

  GameState gameState = GameState::Gameplay;
  platform::Ref<GameplayController> gamePlayConrtroller;
  const Level* currentLevel = nullptr;
  float playerHealth = 100;
  int totalTarget = 0;

  void awake() override;
  void start() override;
  void onDestroy() override;

  void setCurrentLevel(const Level& lvl);
  void updateTerroristKills();
  void setPlayerHealth(float remainingHealth);
  void CheckGameStatus();

  static void describe(platform::TypeBuilder<GameManager>& t);
};

}  // namespace Vennik
