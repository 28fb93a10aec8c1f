#pragma once
// Lays out one level button per level of mission 0, however many the catalogue holds, in
// rows a finger can hit, ahead of the last child (which is not a level). Each button says
// its number and reward, chooses its level on the menu, and carries a lock overlay that the
// menu hides as levels unlock (the first level has none).
#include "platform/engine/Engine.h"

class UIManager;

class LevelButtonGrid : public platform::Component {
 public:
  platform::Prefab levelButton;
  platform::Ref<UIManager> menu;
  int columns = 3;
  platform::Vec2 cellSize{260, 110};
  platform::Vec2 spacing{30, 24};

  void awake() override;

  static void describe(platform::TypeBuilder<LevelButtonGrid>& t);
};
