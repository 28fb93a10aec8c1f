#pragma once
// The pause panel and its aim-sensitivity slider.
#include "platform/engine/Engine.h"
#include "platform/fps/LookControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Vennik {
class Store;
}

class LevelPause : public platform::Component {
 public:
  platform::Ref<platform::fps::LookControl> mouseLook;
  platform::Ref<platform::ui::Slider> SenSlider;
  platform::Ref<platform::ui::Text> senTxt;
  float currentSen = 0;

  void awake() override;
  void onEnable() override;
  void updateSliderValue(float value);
  // The stored sensitivity (or the starting one) on the player's look, the value text and the
  // slider: when the level starts, when the panel opens and whenever the slider moves. The
  // panel may be closed; nothing is stored.
  void applyStoredSensitivity();

  static void describe(platform::TypeBuilder<LevelPause>& t);

 private:
  // The stored sensitivity, or the starting one when the stored value is off the slider.
  float usableSensitivity(const Vennik::Store& store) const;

  int listener_ = -1;
};
