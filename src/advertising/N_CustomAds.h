#pragma once
#include <memory>

#include "advertising/IAds.h"
#include "platform/engine/Engine.h"

// The in-house source is only a flag: marked loaded, cleared by a showing, nothing drawn.
class N_CustomAds : public IAds {
 public:
  bool hasAd = false;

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
