/*
 * Keeps one loaded-or-not flag per placement and moves it through timed callbacks queued on the
 * sandbox. A fetch sets the flag after the network's latency, a showing clears it, and the finish
 * step reports the result and fetches again. A fetch without fill goes through a delayed retry
 * instead. Results come back through the sandbox queue, not inside the call to show().
 */
#include "platform/sdk/UnityAds.h"

#include "platform/sdk/AdSandbox.h"

namespace platform::sdk {

constexpr Network kNetwork = Network::UnityAds;

const char* showResultName(UnityAds::ShowResult r) {
  return r == UnityAds::ShowResult::Finished ? "finished" : r == UnityAds::ShowResult::Skipped ? "skipped" : "failed";
}

// The sandbox's behaviour table must be filled before this runs: fetch() looks the network up with
// at(), which throws on a missing entry.
UnityAds::UnityAds(AdSandbox& sandbox) : sandbox_(sandbox) {
  for (const char* p : {kDefaultPlacement, kRewardedPlacement, kBannerPlacement}) fetch(p);
}

void UnityAds::refresh() {
  for (const char* p : {kDefaultPlacement, kRewardedPlacement, kBannerPlacement})
    if (!readyNow(p)) fetch(p);
}

void UnityAds::fetch(const std::string& placement) {
  const NetworkBehaviour& b = sandbox_.behaviour(kNetwork);
  if (!b.present || fetching_[placement]) return;
  fetching_[placement] = true;
  sandbox_.later(b.latency, [this, placement] {
    fetching_[placement] = false;
    // The network can be switched off while a load is under way. The answer is then dropped
    // without an event or a retry; refresh() can start fetching again.
    if (!sandbox_.behaviour(kNetwork).present) return;
    const bool fill = sandbox_.fills(kNetwork);
    ready_[placement] = fill;
    sandbox_.record(kNetwork, fill ? "onUnityAdsReady" : "onUnityAdsError", placement,
                    fill ? "ready" : sandbox_.behaviour(kNetwork).failure);
    if (!fill) retry(placement);
  });
}

// One retry waits at a time per placement; a placement that filled meanwhile (a refresh after
// new settings) is left as it is.
void UnityAds::retry(const std::string& placement) {
  if (retrying_[placement]) return;
  retrying_[placement] = true;
  // With a latency of 1, a fetch at 0 s that fails at 1 s is repeated at 11 s and answers at 12 s.
  sandbox_.later(kRetrySeconds, [this, placement] {
    retrying_[placement] = false;
    if (!readyNow(placement)) fetch(placement);
  });
}

bool UnityAds::readyNow(const std::string& placement) const {
  auto it = ready_.find(placement);
  return sandbox_.behaviour(kNetwork).present && it != ready_.end() && it->second;
}

bool UnityAds::isReady(const std::string& placement) {
  const bool ready = readyNow(placement);
  sandbox_.record(kNetwork, "isReady", placement, ready ? "true" : "false");
  return ready;
}

void UnityAds::show(const std::string& placement, std::function<void(ShowResult)> result) {
  if (!readyNow(placement)) {
    sandbox_.record(kNetwork, "show", placement, "not ready");
    finish(placement, ShowResult::Failed, result);
    return;
  }
  // Used up before the cover appears, so a second show() meanwhile gets "not ready".
  ready_[placement] = false;
  sandbox_.record(kNetwork, "show", placement, "shown");
  if (placement != kRewardedPlacement) {
    sandbox_.coverWithInterstitial(kNetwork, placement, [this, placement, result] {
      finish(placement, ShowResult::Finished, result);
    });
    return;
  }
  // A rewarded video: it counts down and ends as the network's settings say, or skipped
  // when the player closes it early.
  const std::string outcome = sandbox_.behaviour(kNetwork).rewardedOutcome;
  if (outcome == "failed") return finish(placement, ShowResult::Failed, result);
  const double length = sandbox_.rewardedSeconds();
  sandbox_.later(0, [this, placement, result, outcome, length] {
    SandboxScreen::Cover cover;
    cover.title = std::string(displayName(kNetwork));
    cover.caption = "Rewarded video (sandbox advert)";
    cover.countdown = length;
    cover.closeLabel = "SKIP";
    // Shared by both callbacks below, because the flag passed to closed cannot tell a full
    // countdown from the headless early close: both pass false.
    auto done = std::make_shared<bool>(false);
    // The flag must be set before close(), since closed reads it to choose the result.
    cover.countedDown = [this, done] {
      *done = true;
      sandbox_.screen().close(false);
    };
    // Headless, a video set to be skipped is skipped halfway through.
    if (outcome == "skipped" && sandbox_.headless()) cover.closeAfter = length / 2;
    cover.closed = [this, placement, result, done](bool) {
      finish(placement, *done ? ShowResult::Finished : ShowResult::Skipped, result);
    };
    sandbox_.screen().show(std::move(cover));
    sandbox_.record(kNetwork, "onUnityAdsDidStart", placement, "started");
  });
}

void UnityAds::finish(const std::string& placement, ShowResult r, const std::function<void(ShowResult)>& callback) {
  sandbox_.later(0, [this, placement, r, callback] {
    sandbox_.record(kNetwork, "onUnityAdsDidFinish", placement, showResultName(r));
    if (callback) callback(r);
    fetch(placement);
  });
}

}  // namespace platform::sdk
