#pragma once
// The menu scene's controller: one full-screen panel at a time with a short fade-in (the
// main menu, level selection, settings, the exit question and the store), the mission's
// title and text, the pop-ups, the outside links, and the level selection's own logic
// (level buttons, locks, the typewriter, unlocking a level).
#include <string>
#include <vector>

#include "frontend/StoredValues.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class SoundController;

class UIManager : public platform::Component {
 public:
  std::string currentMenu = "MainMenu";
  platform::Ref<platform::GameObject> canvasObjRef;
  float changeSpeed = 2.0f;
  std::vector<platform::Ref<platform::ui::PanelGroup>> Menues;
  platform::Ref<platform::GameObject> StorePanel;
  bool canChange = false;
  platform::Ref<platform::ui::PanelGroup> CurrentMenuCG;
  platform::Ref<platform::ui::Text> DescriptionTxt;
  platform::Ref<platform::ui::Text> LevelTxt;
  float typingSpeed = 0.5f;
  platform::Ref<platform::ui::Text> MissionTitleTxt;
  platform::Ref<platform::ui::Text> MissionDescriptionTxt;
  platform::Ref<platform::GameObject> GameStartPanel;
  std::string levelDescription = "Hello world!";
  platform::Ref<platform::ui::Text> ObjectiveTxt;
  platform::Ref<platform::ui::Text> RewardTxt;
  platform::Ref<platform::GameObject> LevelParent;
  std::vector<platform::Ref<platform::ui::Button>> LevelButtons;
  std::string Locked;
  std::string Unlocked;
  platform::Ref<platform::GameObject> settingsPanel;
  platform::Ref<platform::GameObject> exitPanel;
  platform::Ref<platform::ui::Text> loadingText;
  platform::Ref<platform::GameObject> loadingPanel;
  platform::Ref<platform::ui::Slider> slider;
  int unlockLevels = 0;
  std::vector<platform::Ref<platform::GameObject>> lockButtons;
  platform::Ref<SoundController> soundController;
  int currentLevel = 0;

  void start() override;
  void update() override;

  void OpenMenu(const std::string& Name);
  void Back();
  void PlayGame();
  void EnableGuns();
  void DisableGuns();
  void settingsPanel_On();
  void settingsPanel_Off();
  void exitPanel_On();
  void exitPanel_Off();
  void quitApplication();
  void OnButtonClick(const std::string& typeOfButton);
  platform::Routine loadAsynchronously(int sceneIndex);

  // Level selection.
  void SelectLevel(int lvl);
  void LoadingPanel_On();
  platform::Routine typeMyMessage(std::string _message, bool isLocked);
  void UpdateLevelsUI();
  void rewardedVideo();

  static void describe(platform::TypeBuilder<UIManager>& t);

 private:
  void hideUnlockedLocks();
  void buildLevelButtons();
  void showPopUp(platform::GameObject* popUp, bool on);
  void openLink(const std::string& setting, const std::string& suffix = {});
  int unlockedLevels();
  int levelCount() const;

  StoredValues stored_{*this};
};
