#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform::sdk {

class AdSandbox;

// Chartboost: interstitials cached per location; the outcome of a cache arrives later
// through its two process-wide events, which keep every subscriber for the life of the SDK.
class Chartboost {
 public:
  static constexpr const char* kDefaultLocation = "Default";
  using DidCache = std::function<void(const std::string& location)>;
  using DidFail = std::function<void(const std::string& location, const std::string& impressionError)>;

  explicit Chartboost(AdSandbox& sandbox) : sandbox_(sandbox) {}
  void cacheInterstitial(const std::string& location);
  bool hasInterstitial(const std::string& location) const;
  void showInterstitial(const std::string& location);

  void subscribeDidCacheInterstitial(DidCache handler) { didCache_.push_back(std::move(handler)); }
  void subscribeDidFailToLoadInterstitial(DidFail handler) { didFail_.push_back(std::move(handler)); }

 private:
  AdSandbox& sandbox_;
  std::vector<std::string> cached_;
  std::vector<std::string> caching_;
  std::vector<DidCache> didCache_;
  std::vector<DidFail> didFail_;
};

}  // namespace platform::sdk
