/*
 * Passes interstitial requests to the AppLovin SDK, which is looked up again on every call. When
 * that lookup gives null, starting, loading and showing do nothing and the adapter reports no
 * advert.
 */
#include "advertising/N_AppLovin.h"

#include "advertising/AdapterInstance.h"
#include "platform/sdk/AppLovin.h"

N_AppLovin& N_AppLovin::Instance(platform::Engine& engine) { return adapterInstance(_instance, engine); }

void N_AppLovin::reset() { forgetAdapter(_instance); }

void N_AppLovin::ini() {
  if (auto* s = sandboxSdk(engine_, &platform::sdk::AdSandbox::appLovin)) s->initializeSdk();
}

void N_AppLovin::LoadAds() {
  // An advert already preloaded is kept rather than requested again.
  if (IsAviableIntersitial()) return;
  if (auto* s = sandboxSdk(engine_, &platform::sdk::AdSandbox::appLovin)) s->preloadInterstitial();
}

void N_AppLovin::ShowAds() {
  if (auto* s = sandboxSdk(engine_, &platform::sdk::AdSandbox::appLovin)) s->showInterstitial();
}

bool N_AppLovin::IsAviableIntersitial() {
  auto* s = sandboxSdk(engine_, &platform::sdk::AdSandbox::appLovin);
  return s && s->hasPreloadedInterstitial();
}
