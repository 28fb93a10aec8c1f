#pragma once
// The gateway to the maker's own interstitial and event service on the Android side: each
// operation is one static call into the bridge class (its path is the setting
// "customAdsBridgeClass") with the current activity first. Where that class cannot be found,
// as on the desktop, the call does nothing. Stateless: make one wherever it is needed.
#include <string>
#include <vector>

#include "platform/app/AndroidBridge.h"

namespace platform {
class Engine;
}

class crosspromo {
 public:
  void LoadAdsInters(platform::Engine& engine);
  void DisplayAds(platform::Engine& engine);
  void LogEvent(platform::Engine& engine, const std::string& name);

 private:
  static void callBridge(platform::Engine& engine, const std::string& method,
                         std::vector<platform::app::AndroidArgument> arguments);
};
