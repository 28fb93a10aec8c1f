/*
 * Builds the whole grid once, in awake, from the level count in GameData, and connects each button
 * to the menu's SelectLevel. GameData must exist by then: without it, a prefab or any levels,
 * nothing is created. The menu's lockButtons list is refilled along the way, in level order.
 */
#include "frontend/LevelButtonGrid.h"

#include <algorithm>

#include "core/GameData.h"
#include "frontend/UIManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

using namespace platform;

void LevelButtonGrid::awake() {
  const int count = GameData::Instance ? GameData::Instance->levelCount() : 0;
  if (!levelButton || count == 0) return;
  // Capping the columns at the level count keeps a short row centred: 2 levels with columns at 3
  // give 2 columns.
  const int cols = std::clamp(columns, 1, std::max(1, count));
  // Rounds up, so a partly filled last row counts: 10 levels in 3 columns give (10 + 2) / 3 = 4
  // rows.
  const int rows = (count + cols - 1) / cols;
  const Vec2 step = cellSize + spacing;
  if (menu) menu->lockButtons.clear();
  for (int i = 0; i < count; ++i) {
    GameObject* button = engine().instantiate(levelButton, &gameObject());
    button->setName("Level " + std::to_string(i + 1));
    button->transform().setSiblingIndex(i);
    if (auto* rect = button->getComponent<ui::UiRect>()) {
      const int row = i / cols, col = i % cols;
      // Offsets are taken from the middle of the grid: 3 columns with a step of 290 stand at x =
      // -290, 0 and 290.
      rect->anchoredPosition = {(col - (cols - 1) * 0.5f) * step.x, (row - (rows - 1) * 0.5f) * step.y};
      rect->sizeDelta = cellSize;
    }
    const Vennik::Level& level = GameData::Instance->getSelectedLevel(0, i);
    if (Transform* t = button->transform().find("Caption"))
      if (auto* text = t->gameObject().getComponent<ui::Text>()) text->setText("LEVEL " + std::to_string(i + 1));
    if (Transform* t = button->transform().find("Reward"))
      if (auto* text = t->gameObject().getComponent<ui::Text>()) text->setText("REWARD " + std::to_string(level.getReward()));
    if (auto* b = button->getComponent<ui::Button>(); b && menu)
      b->onClick().addListener(*menu, [m = menu, i] {
        if (m) m->SelectLevel(i);
      });
    if (Transform* lock = button->transform().find("Lock")) {
      // The first level's lock is left out of the list, so when every button has one, entry 0
      // belongs to level 2.
      if (i == 0)
        lock->gameObject().setActive(false);
      else if (menu)
        menu->lockButtons.push_back(&lock->gameObject());
    }
  }
}

void LevelButtonGrid::describe(TypeBuilder<LevelButtonGrid>& t) {
  t.field("levelButton", &LevelButtonGrid::levelButton).field("menu", &LevelButtonGrid::menu);
  t.field("columns", &LevelButtonGrid::columns).field("cellSize", &LevelButtonGrid::cellSize);
  t.field("spacing", &LevelButtonGrid::spacing);
}
