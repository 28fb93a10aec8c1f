#pragma once
// The level-failed panel: half the level's reward shown (nothing is paid), an interstitial
// 2 s after it opens, its one button 2 s later. It acts each time it is shown.
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

class LevelFailed : public platform::Component {
 public:
  platform::Ref<platform::ui::Text> CashReward;
  platform::Ref<platform::GameObject> Button1;
  platform::Ref<platform::GameObject> Button2;

  void onEnable() override;
  void Delayads();
  void Delaybuttons();

  static void describe(platform::TypeBuilder<LevelFailed>& t);
};
