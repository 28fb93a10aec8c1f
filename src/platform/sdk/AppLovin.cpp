/*
 * Connects the AppLovin calls to a HeldInterstitial, which handles loading and showing, and keeps
 * the initialised flag that preloading depends on.
 */
#include "platform/sdk/AppLovin.h"

#include "platform/sdk/AdSandbox.h"

namespace platform::sdk {

constexpr Network kNetwork = Network::AppLovin;

AppLovin::AppLovin(AdSandbox& sandbox)
    : sandbox_(sandbox),
      interstitial_(sandbox, kNetwork,
                    {"PreloadInterstitial", "adReceived", "failedToReceiveAd", "HasPreloadedInterstitial",
                     "ShowInterstitial", "adHidden"}) {}

void AppLovin::initializeSdk() {
  const bool present = sandbox_.behaviour(kNetwork).present;
  // Once set, the flag stays set, even if a later call finds the network absent.
  initialised_ = initialised_ || present;
  sandbox_.record(kNetwork, "InitializeSdk", "", present ? "initialised" : "absent");
}

}  // namespace platform::sdk
