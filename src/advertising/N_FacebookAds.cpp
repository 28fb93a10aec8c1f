#include "advertising/N_FacebookAds.h"

#include "advertising/AdapterInstance.h"
#include "advertising/AdsConfig.h"
#include "platform/sdk/AudienceNetwork.h"

N_FacebookAds& N_FacebookAds::Instance(platform::GameObject& host) {
  N_FacebookAds& ads = adapterInstance(_instance, host.engine());
  ads._gameobject = &host;
  return ads;
}

void N_FacebookAds::reset() { forgetAdapter(_instance); }

void N_FacebookAds::LoadAds() {
  if (hasAd) return;
  auto* network = sandboxSdk(engine_, &platform::sdk::AdSandbox::audienceNetwork);
  if (!network) return;
  // An advert object that nobody can show any more is disposed, not left to the SDK.
  if (_facebookAd) _facebookAd->dispose();
  _facebookAd = network->interstitial(AdsConfig::FacebookAdID);
  if (_gameobject) _facebookAd->registerWith(*_gameobject);
  // The adapter is the process's singleton; the callback reaches it through the accessor's
  // storage, never through a pointer to this call.
  _facebookAd->onLoad = [] {
    if (_instance) _instance->hasAd = true;
  };
  _facebookAd->onError = [](const std::string&) {};
  _facebookAd->load();
}

void N_FacebookAds::ShowAds() {
  hasAd = false;
  if (_facebookAd) _facebookAd->show();
}
