#pragma once
#include <memory>

#include "advertising/IAds.h"
#include "platform/engine/Engine.h"

namespace platform::sdk {
class InterstitialAd;
}

// The Audience Network interstitial, registered with a host object (the dispatcher's own);
// the latest caller's host wins.
class N_FacebookAds : public IAds {
 public:
  bool hasAd = false;  // the current interstitial loaded and has not been shown
  std::shared_ptr<platform::sdk::InterstitialAd> _facebookAd;
  platform::Ref<platform::GameObject> _gameobject;

  static N_FacebookAds& Instance(platform::GameObject& host);
  void setGameOject(platform::GameObject& host) { _gameobject = &host; }
  void ini() override {}
  void LoadAds() override;
  void ShowAds() override;
  bool IsAviableIntersitial() override { return hasAd; }
  static void reset();
  void bind(platform::Engine& engine) { engine_ = &engine; }

 private:
  static inline N_FacebookAds* _instance = nullptr;
  platform::Engine* engine_ = nullptr;
};
