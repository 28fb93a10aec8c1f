#include "core/GameData.h"

void GameData::awake() {
  if (!Instance)
    Instance = this;
  else if (Instance != this)
    engine().destroy(&gameObject());
  engine().world().dontDestroyOnLoad(gameObject());
}

void GameData::onDestroy() {
  if (Instance == this) Instance = nullptr;
}
