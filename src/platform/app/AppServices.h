#pragma once
// What the game asks of the device around it: open an address in the browser or store, the
// package identifier, vibration, quitting. On the desktop an address opens with the
// desktop's opener (never through a shell) when there is a display; every call is also an
// event, so headless runs and tests see what would have happened.
#include <string>

namespace platform {
class Engine;
}

namespace platform::app {

class AppServices {
 public:
  AppServices(Engine& engine, std::string packageName, bool canOpenBrowser)
      : engine_(engine), packageName_(std::move(packageName)), canOpenBrowser_(canOpenBrowser) {}

  void openUrl(const std::string& url);
  void vibrate();
  void quit();
  const std::string& packageName() const { return packageName_; }

 private:
  Engine& engine_;
  std::string packageName_;
  bool canOpenBrowser_;
};

}  // namespace platform::app
