#pragma once
#include <functional>
#include <map>
#include <string>

namespace platform::sdk {

class AdSandbox;

// Unity Ads fetches its placements by itself from start-up on, again after each showing, and
// again kRetrySeconds after a fetch that did not fill, so that over time `fill` is the share
// of its loads that succeed; the game only asks whether a placement is ready (answered at
// once) and shows it.
// Placements: "video" (the default interstitial), "rewardedVideo" and "banner".
class UnityAds {
 public:
  enum class ShowResult { Failed, Skipped, Finished };
  static constexpr const char* kDefaultPlacement = "video";
  static constexpr const char* kRewardedPlacement = "rewardedVideo";
  static constexpr const char* kBannerPlacement = "banner";
  static constexpr double kRetrySeconds = 10;

  explicit UnityAds(AdSandbox& sandbox);
  bool isReady(const std::string& placement = kDefaultPlacement);
  // Shows the placement; the result arrives later, at a frame boundary, when given a callback.
  void show(const std::string& placement = kDefaultPlacement, std::function<void(ShowResult)> result = {});
  // Fetches every placement that has nothing ready (after its settings changed).
  void refresh();

 private:
  void fetch(const std::string& placement);
  void retry(const std::string& placement);
  void finish(const std::string& placement, ShowResult result, const std::function<void(ShowResult)>& callback);
  bool readyNow(const std::string& placement) const;

  AdSandbox& sandbox_;
  std::map<std::string, bool> ready_;
  std::map<std::string, bool> fetching_;
  std::map<std::string, bool> retrying_;
};

const char* showResultName(UnityAds::ShowResult result);

}  // namespace platform::sdk
