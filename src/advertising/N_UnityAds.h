#pragma once
#include "advertising/IAds.h"
#include "platform/engine/Engine.h"

// Unity Ads fetches by itself; the adapter only asks and shows.
class N_UnityAds : public IAds {
 public:
  bool hasAd = false;  // the last answer of the readiness query

  static N_UnityAds& Instance(platform::Engine& engine);
  void ini() override {}
  void LoadAds() override {}
  void ShowAds() override;
  bool IsAviableIntersitial() override;
  static void reset();
  void bind(platform::Engine& engine) { engine_ = &engine; }

 private:
  static inline N_UnityAds* _instance = nullptr;
  platform::Engine* engine_ = nullptr;
};
