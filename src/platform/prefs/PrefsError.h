#pragma once

#include <stdexcept>
#include <string>

namespace platform::prefs {

// Thrown only while opening a store that cannot be used at all (no data folder can be found
// or created, the file cannot be opened or is locked). A damaged file is not such a case: it
// is set aside and a fresh store starts.
class PrefsError : public std::runtime_error {
 public:
  explicit PrefsError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform::prefs
