#pragma once
// A mission: its title, its text and its levels in play order.
#include <string>
#include <vector>

#include "core/Level.h"

namespace Vennik {

class Mission {
 public:
  std::string name;
  std::string description;
  std::vector<Level> Levels;

  const std::string& getName() const { return name; }
  const std::string& getDescription() const { return description; }

  static void describeRecord(platform::RecordFields<Mission>& f) {
    f.field("name", &Mission::name).field("description", &Mission::description).field("Levels", &Mission::Levels);
  }
};

}  // namespace Vennik
