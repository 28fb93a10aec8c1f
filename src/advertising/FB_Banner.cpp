/*
 * Requests a banner strip from the sandbox's Audience Network and shows it when the SDK reports it
 * loaded. loadBanner attaches the callbacks before it calls load, so an early answer is not
 * missed. The load callback records the orientation, shows the view and sets showingad, which
 * tryToDispose checks. Without a sandbox, loadBanner returns and changes nothing.
 */
#include "advertising/FB_Banner.h"

#include "advertising/AdapterInstance.h"
#include "advertising/AdsConfig.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

// Without a UI service 1280x720 is assumed, which gives Landscape. A square screen such as 720x720
// is Landscape too, since the height must be strictly greater for Portrait.
static ScreenOrientation orientationOf(Engine& engine) {
  auto* ui = engine.service<ui::UiSystem>();
  const Vec2 screen = ui ? ui->screenSize() : Vec2{1280, 720};
  return screen.y > screen.x ? ScreenOrientation::Portrait : ScreenOrientation::Landscape;
}

void FB_Banner::loadBanner(GameObject& host) {
  Engine& engine = host.engine();
  auto* network = sandboxSdk(&engine, &sdk::AdSandbox::audienceNetwork);
  if (!network) return;
  // 1. Only a banner that was shown is disposed; a pending one is left to the SDK.
  if (adView) tryToDispose();
  // 2.
  adView = network->adView(AdsConfig::FacebookAdID_Banner, sdk::BannerSize::Height50);
  adView->registerWith(host);
  // 3.
  currentAdViewPosition = sdk::BannerPosition::Bottom;
  // 4. The strip goes to the top whatever the recorded position says.
  std::weak_ptr<FB_Banner*> weak = self_;
  // Held weakly, because a shared pointer inside the view's own callback would make the view keep
  // itself alive.
  std::weak_ptr<sdk::AdView> view = adView;
  adView->onLoad = [weak, view, &engine] {
    auto self = weak.lock();
    auto shown = view.lock();
    if (!self || !shown) return;
    (*self)->currentScreenOrientation = orientationOf(engine);
    shown->show(sdk::BannerPosition::Top);
    (*self)->showingad = true;
  };
  adView->onError = [&engine](const std::string& error) { engine.log().debug("Banner failed to load with error: " + error); };
  adView->onImpression = [&engine] { engine.log().debug("Banner logged impression."); };
  adView->onClick = [&engine] { engine.log().debug("Banner clicked."); };
  // 5.
  adView->load();
}

void FB_Banner::tryToDispose() {
  if (showingad && adView) adView->dispose();
}
