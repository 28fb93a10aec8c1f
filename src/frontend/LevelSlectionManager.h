#pragma once
// The earlier level-select screen: one highlight per level, the level last unlocked
// highlighted half a second after the screen starts, a tap on a level highlighting it with
// a click, and a play button back to the menu. LockedLevels beside it covers the locked ones.
// Both count unlocks by "unlockNum", which the game itself never writes: with it absent only
// the first level is open.
#include <string>
#include <vector>

#include "core/Level.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

class LevelSlectionManager : public platform::Component {
 public:
  std::string selectSound;
  platform::Ref<platform::audio::AudioSource> audi;
  std::vector<platform::Ref<platform::GameObject>> imageButton;
  static inline int indexLevel = 0;
  int firstUnlock = 0;
  bool once = true;
  Vennik::Level _selectedLevel;

  void start() override;
  void update() override;
  platform::Routine WaitToUpdateUnlock();
  void LevelSelectionButtons(int any);
  void PlayButton();

  static void describe(platform::TypeBuilder<LevelSlectionManager>& t);
};

class LockedLevels : public platform::Component {
 public:
  std::vector<platform::Ref<platform::GameObject>> locks;

  void start() override;

  static void describe(platform::TypeBuilder<LockedLevels>& t);
};
