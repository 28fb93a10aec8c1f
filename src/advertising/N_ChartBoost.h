#pragma once
#include "advertising/IAds.h"
#include "platform/engine/Engine.h"

// Chartboost's readiness is the adapter's own flag, raised by the dispatcher's did-cache
// handler and lowered by a showing.
class N_ChartBoost : public IAds {
 public:
  bool hasAd = false;

  static N_ChartBoost& Instance(platform::Engine& engine);
  void ini() override {}
  void LoadAds() override;
  void ShowAds() override;
  bool IsAviableIntersitial() override { return hasAd; }
  static void reset();
  void bind(platform::Engine& engine) { engine_ = &engine; }

 private:
  static inline N_ChartBoost* _instance = nullptr;
  platform::Engine* engine_ = nullptr;
};
