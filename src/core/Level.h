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
    f.field("objective", &Level::objective).field("reward", &Level::reward).field("target", &Level::target);
    f.field("isSniperLevel", &Level::isSniperLevel);
  }
};

}  // namespace Vennik
