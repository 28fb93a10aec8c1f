#pragma once
#include <set>
#include <string>

#include "platform/app/AndroidBridge.h"

namespace platform {
class Log;
}

namespace platform::app {

// No Android side: every class is missing, and the first look-up of each path says so once
// in the debug log, so a desktop session shows why the native calls do nothing.
class DesktopAndroidBridge final : public AndroidBridge {
 public:
  explicit DesktopAndroidBridge(Log& log) : log_(log) {}
  AndroidClass* findClass(const std::string& classPath) override;
  AndroidActivity currentActivity() override { return {}; }

 private:
  Log& log_;
  std::set<std::string> reported_;
};

}  // namespace platform::app
