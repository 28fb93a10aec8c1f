#pragma once
// The debug log: one line per call with the game's literal texts. Lines are kept for tests,
// passed to listeners (the event stream) and echoed to stderr when asked. Engine warnings
// (bad data, missing operations) are kept apart from the game's own lines.
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Log {
 public:
  void debug(const std::string& line);
  void warn(const std::string& line);

  void setEcho(bool echo) { echo_ = echo; }
  // Warnings are kept but not printed (a check that already looked at them elsewhere).
  void setQuiet(bool quiet) { quiet_ = quiet; }
  void addListener(std::function<void(const std::string&)> listener) {
    listeners_.push_back(std::move(listener));
  }
  const std::vector<std::string>& lines() const { return lines_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  void clear() {
    lines_.clear();
    warnings_.clear();
  }
  bool contains(const std::string& line) const;

 private:
  bool echo_ = false;
  bool quiet_ = false;
  std::vector<std::string> lines_;
  std::vector<std::string> warnings_;
  std::vector<std::function<void(const std::string&)>> listeners_;
};

}  // namespace platform
