#pragma once
// The build list of the shipped scenes, for tests that load them. The including test target
// defines COMMANDO_ASSETS.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace testing_support {

inline std::vector<platform::SceneEntry> shippedBuildList() {
  std::vector<platform::SceneEntry> list;
  for (const auto& e : platform::readJsonFile(std::string(COMMANDO_ASSETS) + "/scenes/build.json"))
    list.push_back({e["name"], e["file"]});
  return list;
}

}  // namespace testing_support
