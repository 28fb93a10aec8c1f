#pragma once
// The files a run reads (stored settings, settings files, the script, shipped assets). An
// output the player names (an event log, a screenshot) must never be one of them: writing it
// would destroy what the game is about to read, and a test would "pass" on an emptied script.
#include <filesystem>
#include <string>
#include <vector>

namespace platform::app {

class InputFiles {
 public:
  void addFile(const std::filesystem::path& file);
  // Everything inside the folder counts as input.
  void addFolder(const std::filesystem::path& folder);

  // Empty when `output` may be written; otherwise the message that refuses it, naming `what`
  // (a flag or command) and the input it would overwrite.
  std::string refusal(const std::filesystem::path& output, const std::string& what) const;

 private:
  std::vector<std::filesystem::path> files_;
  std::vector<std::filesystem::path> folders_;
};

}  // namespace platform::app
