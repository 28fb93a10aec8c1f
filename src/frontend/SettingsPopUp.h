#pragma once
// The sound and music switches of the settings pop-up, each shown by a picture for its
// state.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"

class SoundController;

class SettingsPopUp : public platform::Component {
 public:
  // Sound on, sound off, music on, music off.
  std::vector<std::string> btnImgList;
  platform::Ref<platform::ui::Image> soundImg;
  platform::Ref<platform::ui::Image> musicImg;
  platform::Ref<SoundController> soundController;

  void awake() override;
  void start() override;

  void SoundBtnClick();
  void MusicBtnClick();
  void CloseBtnClick();
  void UI_Update();

  static void describe(platform::TypeBuilder<SettingsPopUp>& t);
};
