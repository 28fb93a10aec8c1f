#pragma once
// The Unity Ads banner adapter. Loading is not supported by it; it answers whether the
// banner placement is ready and shows nothing.
#include <string>

#include "advertising/Ibanner.h"
#include "platform/engine/Engine.h"

class Unity_Banner : public Ibanner {
 public:
  std::string bannerPlacement = "banner";

  explicit Unity_Banner(platform::Engine& engine) : engine_(engine) {}
  // Fails: the adapter cannot load a banner. The failure is logged and the banner stays
  // hidden; nothing tries again.
  void loadBanner() override;
  void loadBanner(platform::GameObject&) {}
  void ShowBanner() override { hasBanner(); }
  bool hasBanner() override;
  void HideBanner() override {}

 private:
  platform::Engine& engine_;
};
