#pragma once

#include <string>
#include <vector>

#include "platform/prefs/sqlite/SqlitePrefs.h"

namespace platform::prefs::test {

// A store's report lines, kept for assertions.
struct LoggedLines {
  std::vector<std::string> lines;
  SqlitePrefs::Logger logger() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

}  // namespace platform::prefs::test
