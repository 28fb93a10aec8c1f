/*
 * Checks the start-up arguments and leaves the interstitial's state to HeldInterstitial. Until
 * init has accepted a valid key together with the interstitial unit, loadInterstitial passes a
 * refusal reason and no request starts.
 */
#include "platform/sdk/IronSource.h"

#include <algorithm>

#include "platform/sdk/AdSandbox.h"

namespace platform::sdk {

constexpr Network kNetwork = Network::IronSource;

// The names are positional and must follow the order of HeldInterstitial::Names.
IronSource::IronSource(AdSandbox& sandbox)
    : sandbox_(sandbox),
      interstitial_(sandbox, kNetwork,
                    {"loadInterstitial", "onInterstitialAdReady", "onInterstitialAdLoadFailed", "isInterstitialReady",
                     "showInterstitial", "onInterstitialAdClosed"}) {}

bool IronSource::validKey(const std::string& key) {
  return key.size() == 8 && std::all_of(key.begin(), key.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

void IronSource::init(const std::string& appKey, const std::vector<std::string>& adUnits) {
  const bool wanted = std::find(adUnits.begin(), adUnits.end(), kInterstitial) != adUnits.end();
  if (!sandbox_.behaviour(kNetwork).present) return sandbox_.record(kNetwork, "init", "", "absent");
  // The key itself is never written out.
  if (!validKey(appKey)) return sandbox_.record(kNetwork, "init", "", "invalid application key");
  // Once set it stays set: a later init for "banner" alone records "no interstitial unit" but does
  // not undo an earlier start.
  initialised_ = initialised_ || wanted;
  sandbox_.record(kNetwork, "init", "", wanted ? "initialised" : "no interstitial unit");
}

}  // namespace platform::sdk
