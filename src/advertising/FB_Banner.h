#pragma once
// The standard Audience Network banner strip, 50 pixels high, drawn by the SDK at the top of
// the screen once it has loaded, until it is disposed.
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/sdk/AudienceNetwork.h"

enum class ScreenOrientation { Portrait, Landscape };

class FB_Banner {
 public:
  std::shared_ptr<platform::sdk::AdView> adView;
  platform::sdk::BannerPosition currentAdViewPosition = platform::sdk::BannerPosition::Bottom;
  ScreenOrientation currentScreenOrientation = ScreenOrientation::Landscape;
  bool showingad = false;

  void loadBanner(platform::GameObject& host);
  void HideBanner() {}
  void tryToDispose();

 private:
  // Callbacks that arrive after this banner has gone find it gone.
  std::shared_ptr<FB_Banner*> self_ = std::make_shared<FB_Banner*>(this);
};
