#pragma once
#include <string>

#include "platform/sdk/HeldInterstitial.h"

namespace platform::sdk {

class AdSandbox;

// AppLovin: one preloaded interstitial in the default zone (the empty one); whether it is
// there is answered at once.
class AppLovin {
 public:
  explicit AppLovin(AdSandbox& sandbox);
  void initializeSdk();
  void preloadInterstitial(const std::string& zone = {}) {
    interstitial_.load(zone, !initialised_ ? "not initialised" : !zone.empty() ? "unknown zone" : "");
  }
  bool hasPreloadedInterstitial(const std::string& zone = {}) { return interstitial_.ready(zone) && zone.empty(); }
  void showInterstitial(const std::string& placement = {}) { interstitial_.show(placement); }

 private:
  AdSandbox& sandbox_;
  HeldInterstitial interstitial_;
  bool initialised_ = false;
};

}  // namespace platform::sdk
