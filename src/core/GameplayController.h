#pragma once
// The level controller of the gameplay scene: switches on the chosen level, places the
// player, runs the countdown and the HUD, and the ways out of a level: completion (reward
// and unlock), failure and the pause panel.
#include <string>
#include <vector>

#include "core/Level.h"
#include "core/LevelDesing.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class SoundController;

class GameplayController : public platform::Component {
 public:
  bool a = true;
  platform::Ref<SoundController> soundController;
  platform::Ref<platform::audio::AudioSource> BulletHit;
  platform::Ref<platform::GameObject> BloodImg;
  platform::Ref<platform::ui::Text> LevelCompleteReward;
  std::vector<float> levelsTimerList;
  bool timer = false;
  bool timeUp = false;
  float timerVar = 0;
  platform::Ref<platform::ui::Text> minutesText;
  platform::Ref<platform::ui::Text> secondsText;
  platform::Ref<platform::GameObject> objectiveBanner;
  platform::Ref<platform::GameObject> pausebanner;
  platform::Ref<platform::ui::Text> TargetTxt;
  platform::Ref<platform::ui::Text> ScoreTxt;
  platform::Ref<platform::ui::Image> PlayerHealthBar;
  platform::Ref<platform::GameObject> Player;
  const Vennik::Level* _selectedLevel = nullptr;
  int SelectedLevel = 0;
  bool Testing = false;
  platform::Ref<platform::GameObject> _tutorialPanel;
  platform::Ref<platform::GameObject> _levelObjectivePanel;
  platform::Ref<platform::GameObject> _levelComplete;
  platform::Ref<platform::GameObject> _levelFailed;
  platform::Ref<platform::GameObject> _levelPaused;
  static inline bool next = false;
  bool gamePaused = false;
  std::vector<LevelDesing> AllLevels;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void StartGame();
  void ActivateLevel(int sLevel);
  void ShowLevelObjective();
  void SetPlayerHealth(float h);
  void Delay();
  void updateTargetTxt(int t, int totalTarget);
  void updateScoreTxt(int score);
  void LevelCompleted();
  void LevelFailed();
  void GamePause();
  void OnHomePressed();
  void OnReplayPressed();
  void OnContinueePressed();
  void ShowTutorial();
  // The player was called away (the window lost the focus or was minimised, the page was
  // hidden): a level in play pauses as its pause button would, and stays paused for the
  // player to resume.
  void PauseWhenAway();
  // What keeps level `i` of the catalogue from being played as it stands in this scene (no
  // start pose, no countdown, more kills asked than soldiers placed, a bottle level without
  // bottles), one text each; empty when it is sound.
  std::vector<std::string> levelProblems(int i) const;

  static void describe(platform::TypeBuilder<GameplayController>& t);

 private:
  void vibrate();
  // Won or lost, by the match state or by this controller (its countdown stops).
  bool matchDecided() const;
  void showCountdown();
  // A scene load has been asked for: the level is being left.
  bool leaving() const;
  int checkLevels();
  bool decided_ = false;  // completed or failed
  bool refused_ = false;  // the chosen level was broken and another one plays
  int focusListener_ = 0;
};
