#pragma once
#include "advertising/IAds.h"
#include "platform/engine/Engine.h"

// IronSource keeps its readiness inside its SDK; the adapter holds nothing.
class N_IronSorce : public IAds {
 public:
  static N_IronSorce& Instance(platform::Engine& engine);
  void ini() override;
  void LoadAds() override;
  void ShowAds() override;
  bool IsAviableIntersitial() override;
  static void reset();
  void bind(platform::Engine& engine) { engine_ = &engine; }

 private:
  static inline N_IronSorce* _instance = nullptr;
  platform::Engine* engine_ = nullptr;
};
