#pragma once
// A small menu that stands in for the full front end: the mission's title, the cash
// balance and one button per level; unlocked levels play, locked ones are dimmed. It keeps
// the start-up duties of the real menu (first-run keys, normal time, ads, music).
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class MiniMenu : public platform::Component {
 public:
  std::vector<platform::Ref<platform::ui::Button>> levelButtons;
  platform::Ref<platform::ui::Text> cashText;
  platform::Ref<platform::ui::Text> missionText;
  platform::Ref<platform::ui::Text> objectiveText;
  int levelScene = 2;
  float startDelay = 0.5f;

  void start() override;
  void ChooseLevel(int index);
  void StartLevel();

  static void describe(platform::TypeBuilder<MiniMenu>& t);
};
