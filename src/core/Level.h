#pragma once
// One level of a mission: what it asks of the player and what it pays.
#include <string>

#include "platform/engine/FieldTraits.h"

namespace Vennik {

class Level {
 public:
  std::string objective;
  int reward = 0;
  int target = 0;
  bool isSniperLevel = false;

  const std::string& getObjective() const { return objective; }
  int getReward() const { return reward; }
  int getTarget() const { return target; }

  static void describeRecord(platform::RecordFields<Level>& f) {
    // Cash is earned, never taken; a level asks for some kills, never a negative number.
    f.field("objective", &Level::objective)
        .field("reward", &Level::reward, platform::Range{0, 1'000'000})
        .field("target", &Level::target, platform::Range{0, 10'000});
    f.field("isSniperLevel", &Level::isSniperLevel);
  }
};

}  // namespace Vennik
