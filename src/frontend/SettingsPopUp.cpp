/*
 * Flips the sound and music settings in the store and redraws both pictures after each flip. No
 * copy of the settings is kept here, and the sound controller also reads them when asked to play,
 * so the order of storing and playing decides what is heard.
 */
#include "frontend/SettingsPopUp.h"

#include "core/Store.h"
#include "frontend/Constant.h"
#include "frontend/SoundController.h"

using namespace platform;
using Vennik::Store;
namespace keys = Vennik::keys;

// Replaces whatever the scene had put in the field. It is null when no controller exists yet, and
// the clicks then work silently.
void SettingsPopUp::awake() { soundController = SoundController::instance_; }

void SettingsPopUp::start() { UI_Update(); }

void SettingsPopUp::SoundBtnClick() {
  Store store = Store::of(engine());
  // The state before the click. The stored number runs the other way: with sound on, 1 is written
  // and switches it off; with sound off, 0 switches it on.
  const bool on = Constant::IsSoundOn(store);
  // 1.
  engine().log().debug(std::string("sound == ") + (on ? "True" : "False"));
  // 2.
  store.set(keys::IsSoundOn, on ? 1 : 0);
  // 3. Heard only when sound was just switched on.
  if (soundController) soundController->ButtonClickPlay();
  // 4.
  UI_Update();
}

void SettingsPopUp::MusicBtnClick() {
  Store store = Store::of(engine());
  // 1.
  if (soundController) soundController->ButtonClickPlay();
  // 2.
  if (Constant::IsMusicOn(store)) {
    store.set(keys::IsMusicOn, 1);
    if (soundController) soundController->StopMusicPlay();
  } else {
    // Stored before the call below, because MenuMusicPlay reads the setting and would return at
    // once while music still counted as off.
    store.set(keys::IsMusicOn, 0);
    if (soundController) soundController->MenuMusicPlay();
  }
  // 3.
  UI_Update();
}

void SettingsPopUp::CloseBtnClick() {
  if (soundController) soundController->ButtonClickPlay();
  gameObject().setActive(false);
}

void SettingsPopUp::UI_Update() {
  // Indices 0 to 3 are used below; music off, for one, takes picture 3.
  if (btnImgList.size() < 4) {
    engine().log().warn(gameObject().path() + ": SettingsPopUp needs four pictures in btnImgList");
    return;
  }
  Store store = Store::of(engine());
  if (soundImg) soundImg->setOverrideSprite(btnImgList[Constant::IsSoundOn(store) ? 0 : 1]);
  if (musicImg) musicImg->setOverrideSprite(btnImgList[Constant::IsMusicOn(store) ? 2 : 3]);
}

void SettingsPopUp::describe(TypeBuilder<SettingsPopUp>& t) {
  t.field("btnImgList", &SettingsPopUp::btnImgList).field("soundImg", &SettingsPopUp::soundImg);
  t.field("musicImg", &SettingsPopUp::musicImg).field("soundController", &SettingsPopUp::soundController);
  t.op("SoundBtnClick", &SettingsPopUp::SoundBtnClick).op("MusicBtnClick", &SettingsPopUp::MusicBtnClick);
  t.op("CloseBtnClick", &SettingsPopUp::CloseBtnClick).op("UI_Update", &SettingsPopUp::UI_Update);
}
