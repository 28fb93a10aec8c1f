#pragma once
// The objective panel shown when a level starts; its close button is its only way out.
#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class GameplayController;

class LevelObjective : public platform::Component {
 public:
  platform::Ref<platform::ui::Text> _objectiveTxt;
  platform::Ref<platform::ui::Text> _rewardTxt;
  platform::Ref<platform::ui::Button> CloseBtn;
  platform::Ref<GameplayController> gameplayController;

  void onEnable() override;
  void start() override;
  void setObjectivePanel(const std::string& obj, const std::string& reward, int levelNo);
  void ClosingPanel();

  static void describe(platform::TypeBuilder<LevelObjective>& t);
};
