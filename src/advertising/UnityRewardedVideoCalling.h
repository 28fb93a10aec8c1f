#pragma once
// A rewarded Unity Ads video for a control: watched to the end, it stores 1 under the key
// named by `prefname` and, when the scene names one, sends `rewardMessage` to
// `rewardTarget` (the level selection's unlock). Skipped or failed, it only logs.
#include <string>

#include "platform/engine/Engine.h"

class UnityRewardedVideoCalling : public platform::Component {
 public:
  std::string prefname;
  platform::Ref<platform::GameObject> rewardTarget;
  std::string rewardMessage;

  void ShowRewardedAd();
  static void describe(platform::TypeBuilder<UnityRewardedVideoCalling>& t);

 private:
  enum class ShowResult { Failed, Skipped, Finished };
  void HandleShowResult(ShowResult result);
};
