/*
 * Drives IronSource interstitials through the SDK, fetched afresh by each call; when it is null,
 * requests do nothing and readiness is false.
 */
#include "advertising/N_IronSorce.h"

#include "advertising/AdsConfig.h"
#include "advertising/AdapterInstance.h"
#include "platform/sdk/IronSource.h"

N_IronSorce& N_IronSorce::Instance(platform::Engine& engine) { return adapterInstance(_instance, engine); }

void N_IronSorce::reset() { forgetAdapter(_instance); }

void N_IronSorce::ini() {
  // The interstitial unit is the only one named at start-up.
  if (auto* s = sandboxSdk(engine_, &platform::sdk::AdSandbox::ironSource)) s->init(AdsConfig::IronSource, {platform::sdk::IronSource::kInterstitial});
}

void N_IronSorce::LoadAds() {
  // Repeated load requests stop here while an advert is waiting to be shown.
  if (IsAviableIntersitial()) return;
  if (auto* s = sandboxSdk(engine_, &platform::sdk::AdSandbox::ironSource)) s->loadInterstitial();
}

void N_IronSorce::ShowAds() {
  if (auto* s = sandboxSdk(engine_, &platform::sdk::AdSandbox::ironSource)) s->showInterstitial();
}

bool N_IronSorce::IsAviableIntersitial() {
  auto* s = sandboxSdk(engine_, &platform::sdk::AdSandbox::ironSource);
  return s && s->isInterstitialReady();
}
