/*
 * Shows Unity Ads and reports their readiness; without the SDK it shows nothing and answers false.
 */
#include "advertising/N_UnityAds.h"

#include "advertising/AdapterInstance.h"
#include "platform/sdk/UnityAds.h"

N_UnityAds& N_UnityAds::Instance(platform::Engine& engine) { return adapterInstance(_instance, engine); }

void N_UnityAds::reset() { forgetAdapter(_instance); }

void N_UnityAds::ShowAds() {
  if (auto* s = sandboxSdk(engine_, &platform::sdk::AdSandbox::unityAds)) s->show();
}

bool N_UnityAds::IsAviableIntersitial() {
  auto* s = sandboxSdk(engine_, &platform::sdk::AdSandbox::unityAds);
  // Overwritten by each query, so between queries hasAd may lag behind the SDK.
  hasAd = s && s->isReady();
  return hasAd;
}
