#pragma once
// The persistent sound player: a looping music source and an effects source, kept across
// scene loads. Every request checks the stored sound or music switch afresh.
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

class SoundController : public platform::Component {
 public:
  std::string menuMusic, btnClickSound, ingameMusic, gameOverMusic, gameComplete, cashCountSound;
  std::string checkPointSound, playButtonClick, rewardSound, bottleCrunch;
  platform::Ref<platform::audio::AudioSource> audioLoop;
  platform::Ref<platform::audio::AudioSource> audioPlayOneShoot;
  platform::Ref<platform::GameObject> musicBtn;
  platform::Ref<platform::GameObject> sprite;
  static inline SoundController* instance_ = nullptr;

  void awake() override;
  void onDestroy() override;

  void ButtonClickPlay();
  void PlayButtonClickPlay();
  void RewardSoundPlay();
  void CashCountSound();
  void CheckPointSound();
  void BottleSound();
  void GameOverSound();
  void GameComplete();
  void MenuMusicPlay();
  void InGamePlay();
  void StopMusicPlay();
  void SetPlayerPrefValue(const std::string& instrument, int isEnable);

  static void describe(platform::TypeBuilder<SoundController>& t);

 private:
  bool soundOn() const;
  bool musicOn() const;
  void effect(const std::string& clip);
};
