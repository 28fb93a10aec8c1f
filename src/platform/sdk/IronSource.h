#pragma once
#include <string>
#include <vector>

#include "platform/sdk/HeldInterstitial.h"

namespace platform::sdk {

class AdSandbox;

// IronSource: started with the application key and the ad units wanted; an interstitial is
// loaded on request and its readiness is answered at once.
class IronSource {
 public:
  static constexpr const char* kInterstitial = "interstitial";
  explicit IronSource(AdSandbox& sandbox);
  void init(const std::string& appKey, const std::vector<std::string>& adUnits);
  void loadInterstitial() { interstitial_.load("", initialised_ ? "" : "not initialised"); }
  bool isInterstitialReady() { return interstitial_.ready(""); }
  void showInterstitial() { interstitial_.show(""); }
  // Application keys are 8 lower-case hexadecimal digits.
  static bool validKey(const std::string& key);

 private:
  AdSandbox& sandbox_;
  HeldInterstitial interstitial_;
  bool initialised_ = false;
};

}  // namespace platform::sdk
