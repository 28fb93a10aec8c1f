#pragma once
#include "advertising/IAds.h"
#include "platform/engine/Engine.h"

// AppLovin keeps its readiness inside its SDK; the adapter holds nothing.
class N_AppLovin : public IAds {
 public:
  static N_AppLovin& Instance(platform::Engine& engine);
  void ini() override;
  void LoadAds() override;
  void ShowAds() override;
  bool IsAviableIntersitial() override;
  // Forgets the singleton (tests start each case afresh).
  static void reset();
  void bind(platform::Engine& engine) { engine_ = &engine; }

 private:
  static inline N_AppLovin* _instance = nullptr;
  platform::Engine* engine_ = nullptr;
};
