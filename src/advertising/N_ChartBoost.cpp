/*
 * Caches and shows Chartboost interstitials at the default location, with hasAd deciding whether a
 * load is needed.
 */
#include "advertising/N_ChartBoost.h"

#include "advertising/AdapterInstance.h"
#include "platform/sdk/Chartboost.h"

using platform::sdk::Chartboost;

N_ChartBoost& N_ChartBoost::Instance(platform::Engine& engine) { return adapterInstance(_instance, engine); }

void N_ChartBoost::reset() { forgetAdapter(_instance); }

void N_ChartBoost::LoadAds() {
  if (hasAd) return;
  if (auto* s = sandboxSdk(engine_, &platform::sdk::AdSandbox::chartboost)) s->cacheInterstitial(Chartboost::kDefaultLocation);
}

void N_ChartBoost::ShowAds() {
  // Lowered even when no SDK is found, so the next LoadAds gets past its early return.
  hasAd = false;
  if (auto* s = sandboxSdk(engine_, &platform::sdk::AdSandbox::chartboost)) s->showInterstitial(Chartboost::kDefaultLocation);
}
