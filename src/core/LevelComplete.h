#pragma once
// The level-complete panel: an interstitial 2 s after it opens, its buttons 2 s later.
#include "platform/engine/Engine.h"

class SoundController;

class LevelComplete : public platform::Component {
 public:
  platform::Ref<platform::GameObject> Button1;
  platform::Ref<platform::GameObject> Button2;
  platform::Ref<SoundController> soundController;

  void start() override;
  void Delayads();
  void Delaybuttons();

  static void describe(platform::TypeBuilder<LevelComplete>& t);
};
