#include "advertising/Unity_Banner.h"

#include "advertising/AdapterInstance.h"
#include "platform/sdk/UnityAds.h"

void Unity_Banner::loadBanner() {
  // The game throws nothing of its own; "not implemented" is a log line, not an error.
  engine_.log().debug("Unity_Banner.loadBanner: not implemented");
}

bool Unity_Banner::hasBanner() {
  auto* unity = sandboxSdk(&engine_, &platform::sdk::AdSandbox::unityAds);
  return unity && unity->isReady(bannerPlacement);
}
