/*
 * Keeps the first catalogue to awake as Instance and destroys later copies.
 */
#include "core/GameData.h"

void GameData::awake() {
  if (!Instance)
    Instance = this;
  else if (Instance != this)
    engine().destroy(&gameObject());
  engine().world().dontDestroyOnLoad(gameObject());
  if (Instance == this && levelCount() == 0) engine().log().warn("GameData: mission 0 has no levels to play");
}

void GameData::onDestroy() {
  // A departing copy must leave the live instance's pointer alone.
  if (Instance == this) Instance = nullptr;
}
