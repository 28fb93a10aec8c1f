#pragma once
#include <memory>

#include "advertising/IAds.h"
#include "crosspromo/crosspromo.h"
#include "platform/engine/Engine.h"

// The in-house source is only a flag: marked loaded, cleared by a showing, nothing drawn.
class N_CustomAds : public IAds {
 public:
  bool hasAd = false;
  // A gateway to the maker's own interstitial service on the Android side, made when the
  // class is first used and kept for the process. No operation of the adapter calls it: the
  // in-house source puts nothing on screen of its own.
  static inline std::unique_ptr<crosspromo> promo;

  static N_CustomAds& Instance(platform::Engine& engine);
  void ini() override {}
  void LoadAds() override {
    if (!hasAd) hasAd = true;
  }
  void ShowAds() override { hasAd = false; }
  bool IsAviableIntersitial() override { return hasAd; }
  static void reset();
  void bind(platform::Engine& engine) { engine_ = &engine; }

 private:
  static inline N_CustomAds* _instance = nullptr;
  platform::Engine* engine_ = nullptr;
};
