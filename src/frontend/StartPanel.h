#pragma once
// The earlier menu's start panel: the coin balance, and buttons that step through its panels
// (characters, weapon or armour, guns, levels) with a click sound.
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

class StartPanel : public platform::Component {
 public:
  std::string selectSound;
  platform::Ref<platform::GameObject> startPanel, CharacterSelection, WeaponSelection, weaponOrArmour, armour,
      armourSelection, gunsPanel, levelSelection;
  platform::Ref<platform::ui::Text> displayMoney;
  static inline bool first = true;

  void start() override;
  void update() override;
  void PlayButton();             // start panel -> character selection
  void CharacterSelected();      // character selection -> weapon or armour
  void WeaponORArmourBtn(int any);
  void ArmourSelected();         // armour -> armour selection
  void GunsButton();             // -> the gun shop
  void LevelSelectionButton();   // -> the level selection
  void BackToStart();

  static void describe(platform::TypeBuilder<StartPanel>& t);

 private:
  void click();
  void swap(platform::GameObject* hide, platform::GameObject* show);
  platform::Ref<platform::audio::AudioSource> source_;
};
