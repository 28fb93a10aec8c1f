#pragma once
// The mission and level catalogue: one live instance that survives scene loads; a copy that
// arrives with a later load of its scene removes itself.
#include <vector>

#include "core/Mission.h"
#include "platform/engine/Engine.h"

class GameData : public platform::Component {
 public:
  std::vector<Vennik::Mission> Missions;
  static inline GameData* Instance = nullptr;

  const Vennik::Level& getSelectedLevel(int _missionNumber, int _levelNumber) const {
    return Missions[_missionNumber].Levels[_levelNumber];
  }
  const Vennik::Mission& getSelectedMission(int _missionNumber) const { return Missions[_missionNumber]; }
  // The level, or null when the catalogue has no such mission or level.
  const Vennik::Level* findLevel(int _missionNumber, int _levelNumber) const {
    if (_missionNumber < 0 || _missionNumber >= static_cast<int>(Missions.size())) return nullptr;
    const auto& levels = Missions[_missionNumber].Levels;
    return _levelNumber >= 0 && _levelNumber < static_cast<int>(levels.size()) ? &levels[_levelNumber] : nullptr;
  }
  // Number of levels of mission 0, the cap of the unlocked count.
  int levelCount() const { return Missions.empty() ? 0 : static_cast<int>(Missions[0].Levels.size()); }

  void awake() override;
  void onDestroy() override;

  static void describe(platform::TypeBuilder<GameData>& t) { t.field("Missions", &GameData::Missions); }
};
