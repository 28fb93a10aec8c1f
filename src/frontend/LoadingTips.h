#pragma once
// Something to read while a loading screen fills its bar: the mission's name and a tip that
// changes with every fill round, starting where the clock says.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

class LoadingTips : public platform::Component {
 public:
  platform::Ref<platform::ui::Text> missionText;
  platform::Ref<platform::ui::Text> tipText;
  std::vector<std::string> tips;
  float interval = 5;  // the loading screens' fill round
  int current = -1;    // the tip shown

  void start() override;
  void NextTip();
  platform::Routine Cycle();

  static void describe(platform::TypeBuilder<LoadingTips>& t);
};
