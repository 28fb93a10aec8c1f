#pragma once
// Components of the game's earlier menu design: a start panel with character and weapon
// selection and a coin-priced gun shop. The current menu does not use them; they keep their
// own keys (highScoreCoin, unlockPlayerNum, Gun1Bought, Gun2Bought, Gun1, Gun2, Gun3), which
// nothing else reads. Each is small, so they share this header.
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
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

class PlayerSelectionManger : public platform::Component {
 public:
  std::vector<platform::Ref<platform::GameObject>> highlights;  // one per character
  platform::Ref<platform::GameObject> buyButtonP1, buyButtonP2;
  std::string selectPlayer;
  static inline int playerNum = 0;

  void start() override;
  void SelectPlayer(int index);
  void BuyButtonP1();
  void BuyButtonP2();

  static void describe(platform::TypeBuilder<PlayerSelectionManger>& t);
};

class buyGuns : public platform::Component {
 public:
  platform::Ref<platform::GameObject> gun1BuyButton, gun1SelectButton, gun2BuyButton, gun2SelectButton;
  platform::Ref<platform::ui::Text> displayMoney;

  void start() override;
  void update() override;
  void BuyGun1();
  void BuyGun2();

  static void describe(platform::TypeBuilder<buyGuns>& t);
};

class SelectGun : public platform::Component {
 public:
  void SelectGunButton(int any);
  static void describe(platform::TypeBuilder<SelectGun>& t) { t.op("SelectGunButton", &SelectGun::SelectGunButton); }
};

class WeaponSelection : public platform::Component {
 public:
  std::vector<platform::Ref<platform::GameObject>> guns;
  platform::Ref<platform::GameObject> todo;  // carries the sliding animations
  platform::Ref<platform::ui::Button> upButton, downButton;
  std::string selectSound;
  int counterTodo = 0;

  void update() override;
  void UpMoveButton();
  void DownMoveButton();

  static void describe(platform::TypeBuilder<WeaponSelection>& t);

 private:
  void play(const std::string& animation);
  void showOnly(int position);
};

class ManagerWeaponOrArmour : public platform::Component {};

// Registers the earlier menu's components under their class names.
void registerEarlierMenuTypes(platform::TypeRegistry& registry);
