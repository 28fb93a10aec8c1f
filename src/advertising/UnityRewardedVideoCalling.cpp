/*
 * Plays a rewarded Unity Ads video and acts on its outcome. The SDK's result is mapped to the
 * class's own enum and handled in one switch, where only a finished video writes the preference
 * and messages the target.
 */
#include "advertising/UnityRewardedVideoCalling.h"

#include "platform/prefs/Prefs.h"
#include "platform/sdk/AdSandbox.h"
#include "platform/sdk/UnityAds.h"

using namespace platform;
using sdk::UnityAds;

void UnityRewardedVideoCalling::ShowRewardedAd() {
  auto* sandbox = sdk::AdSandbox::of(engine());
  // When no rewarded video is ready the request ends here, with no log entry and no result
  // handled.
  if (!sandbox || !sandbox->unityAds().isReady(UnityAds::kRewardedPlacement)) return;
  // The result may come after this component's scene has gone.
  Ref<UnityRewardedVideoCalling> self = this;
  sandbox->unityAds().show(UnityAds::kRewardedPlacement, [self](UnityAds::ShowResult r) {
    if (!self) return;
    // Any result other than Finished or Skipped is treated as Failed.
    self->HandleShowResult(r == UnityAds::ShowResult::Finished  ? ShowResult::Finished
                           : r == UnityAds::ShowResult::Skipped ? ShowResult::Skipped
                                                                : ShowResult::Failed);
  });
}

void UnityRewardedVideoCalling::HandleShowResult(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      engine().log().debug("The ad failed to be shown.");
      break;
    case ShowResult::Skipped:
      engine().log().debug("The ad was skipped before reaching the end.");
      break;
    case ShowResult::Finished:
      engine().log().debug("The ad was successfully shown.");
      // Written before the message is sent, so the receiver runs after the preference is set.
      if (auto* prefs = engine().service<prefs::Prefs>()) prefs->setInt(prefname, 1);
      // The message needs both a target and a name; the preference does not depend on either.
      if (rewardTarget && !rewardMessage.empty()) engine().sendMessage(*rewardTarget, rewardMessage);
      break;
  }
}

void UnityRewardedVideoCalling::describe(TypeBuilder<UnityRewardedVideoCalling>& t) {
  t.field("prefname", &UnityRewardedVideoCalling::prefname);
  t.field("rewardTarget", &UnityRewardedVideoCalling::rewardTarget).field("rewardMessage", &UnityRewardedVideoCalling::rewardMessage);
  t.op("ShowRewardedAd", &UnityRewardedVideoCalling::ShowRewardedAd);
}
