/*
 * Plays effects through one audio source and looping music through another, for whichever scene is
 * loaded. The first copy to wake becomes the shared instance_ and is kept across scene loads. The
 * play methods read their setting from the store at the moment of the call, so a change takes
 * effect with the next sound, while music already playing goes on until StopMusicPlay is called.
 */
#include "frontend/SoundController.h"

#include "frontend/Constant.h"

using namespace platform;

void SoundController::awake() {
  if (!instance_) {
    engine().world().dontDestroyOnLoad(gameObject());
    instance_ = this;
  } else if (instance_ != this) {
    // A later copy, such as one placed in a scene that is loaded again, removes its whole object
    // and leaves instance_ as it was.
    engine().destroy(&gameObject());
  }
}

void SoundController::onDestroy() {
  // The test matters when a surplus copy is destroyed: it must not clear the pointer to the one
  // that stays.
  if (instance_ == this) instance_ = nullptr;
}

bool SoundController::soundOn() const { return Constant::IsSoundOn(Vennik::Store::of(engine())); }
bool SoundController::musicOn() const { return Constant::IsMusicOn(Vennik::Store::of(engine())); }

// Does not look at the settings; the caller has to test soundOn or musicOn first.
void SoundController::effect(const std::string& clip) {
  if (audioPlayOneShoot) audioPlayOneShoot->playOneShot(clip, 1.0f);
}

void SoundController::ButtonClickPlay() {
  if (soundOn()) effect(btnClickSound);
}
void SoundController::PlayButtonClickPlay() {
  if (soundOn()) effect(playButtonClick);
}
void SoundController::RewardSoundPlay() {
  if (soundOn()) effect(rewardSound);
}
// The jingles follow the music switch.
void SoundController::CashCountSound() {
  if (musicOn()) effect(cashCountSound);
}
void SoundController::CheckPointSound() {
  if (musicOn()) effect(checkPointSound);
}
void SoundController::BottleSound() {
  if (musicOn()) effect(bottleCrunch);
}
void SoundController::GameOverSound() {
  if (musicOn()) effect(gameOverMusic);
}
void SoundController::GameComplete() {
  if (musicOn()) effect(gameComplete);
}

void SoundController::MenuMusicPlay() {
  // With music off this returns without stopping anything, so switching music off needs
  // StopMusicPlay as well, as the settings pop-up does.
  if (!musicOn() || !audioLoop) return;
  audioLoop->setClip(menuMusic);
  audioLoop->play();
}

void SoundController::InGamePlay() {
  // Stopping comes before the test, so the menu music ends even when music is off and nothing
  // takes its place.
  StopMusicPlay();
  if (!musicOn() || !audioLoop) return;
  audioLoop->setClip(ingameMusic);
  audioLoop->play();
}

void SoundController::StopMusicPlay() {
  if (audioLoop) audioLoop->stop();
}

void SoundController::SetPlayerPrefValue(const std::string& instrument, int isEnable) {
  // Writes straight to the preferences under the name given, without one of the declared keys and
  // without checking the value.
  Vennik::Store::of(engine()).prefs().setInt(instrument, isEnable);
}

void SoundController::describe(TypeBuilder<SoundController>& t) {
  t.field("menuMusic", &SoundController::menuMusic).field("btnClickSound", &SoundController::btnClickSound);
  t.field("ingameMusic", &SoundController::ingameMusic).field("gameOverMusic", &SoundController::gameOverMusic);
  t.field("gameComplete", &SoundController::gameComplete).field("cashCountSound", &SoundController::cashCountSound);
  t.field("checkPointSound", &SoundController::checkPointSound);
  t.field("playButtonClick", &SoundController::playButtonClick).field("rewardSound", &SoundController::rewardSound);
  t.field("bottleCrunch", &SoundController::bottleCrunch).field("audioLoop", &SoundController::audioLoop);
  t.field("audioPlayOneShoot", &SoundController::audioPlayOneShoot).field("musicBtn", &SoundController::musicBtn);
  t.field("sprite", &SoundController::sprite);
  // The operations registered here take no arguments; SetPlayerPrefValue, which takes two, is not
  // among them.
  t.op("ButtonClickPlay", &SoundController::ButtonClickPlay).op("PlayButtonClickPlay", &SoundController::PlayButtonClickPlay);
  t.op("RewardSoundPlay", &SoundController::RewardSoundPlay).op("CashCountSound", &SoundController::CashCountSound);
  t.op("CheckPointSound", &SoundController::CheckPointSound).op("BottleSound", &SoundController::BottleSound);
  t.op("GameOverSound", &SoundController::GameOverSound).op("GameComplete", &SoundController::GameComplete);
  t.op("MenuMusicPlay", &SoundController::MenuMusicPlay).op("InGamePlay", &SoundController::InGamePlay);
  t.op("StopMusicPlay", &SoundController::StopMusicPlay);
}
