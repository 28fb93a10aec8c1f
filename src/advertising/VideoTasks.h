#pragma once
// Makes sure the stored counter of rewarded-video tasks exists and loads it.
#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class VideoTasks : public platform::Component {
 public:
  platform::Ref<platform::GameObject> watchVideoObj;
  platform::Ref<platform::ui::Button> watchBtn;
  platform::Ref<platform::ui::Text> rewardTxt;
  int32_t counterValue = 0;
  int32_t currentTask = 0;

  void start() override;
  void WatchVideo() {}
  static void describe(platform::TypeBuilder<VideoTasks>& t);
};
