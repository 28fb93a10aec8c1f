/*
 * Loads a native advert and copies its texts into the scene's widgets. awake hides the object and
 * starts the load; didLoad, reached through the onLoad callback, shows the object, registers the
 * parts that take clicks and fills the captions. It also sets showingad, which gates both
 * tryToDispose and the clean-up in onDestroy.
 */
#include "advertising/FB_Banner_Sq.h"

#include "advertising/AdapterInstance.h"
#include "advertising/AdsConfig.h"

using namespace platform;

// A controller held by another component (not on any object) shows its holder's object.
GameObject* FB_Banner_Sq::own() const { return heldByAnother ? holder.get() : &gameObject(); }

void FB_Banner_Sq::awake() {
  // Hiding comes before the load, so that a load answered at once is not hidden again afterwards.
  gameObject().setActive(false);
  loadBanner(gameObject());
}

void FB_Banner_Sq::loadBanner(GameObject& host) {
  auto* network = sandboxSdk(&host.engine(), &sdk::AdSandbox::audienceNetwork);
  if (!network) return;
  // 1. Whether or not it was shown.
  if (nativeBannerAd) nativeBannerAd->dispose();
  // 2.
  nativeBannerAd = network->nativeBanner(AdsConfig::FacebookAdID_Banner_medium);
  nativeBannerAd->registerWith(host);
  // 3.
  std::weak_ptr<FB_Banner_Sq*> weak = self_;
  // The callback may outlive this component: once self_ is destroyed the lock fails, and didLoad
  // is not run on a dead object.
  nativeBannerAd->onLoad = [weak] {
    if (auto self = weak.lock()) (*self)->didLoad();
  };
  nativeBannerAd->onMediaDownloaded = [] {};
  nativeBannerAd->onError = [](const std::string&) {};
  nativeBannerAd->onImpression = [] {};
  nativeBannerAd->onClick = [] {};
  // 4.
  nativeBannerAd->load();
}

void FB_Banner_Sq::didLoad() {
  // When another component holds this one, the holder may be unset or gone; the widgets are then
  // still filled, but no object is shown.
  if (GameObject* o = own()) o->setActive(true);
  nativeBannerAd->registerForInteraction(iconImage.get(), callToActionButton ? &callToActionButton->gameObject() : nullptr);
  nativeBannerAd->bindAdChoices(adChoices.get());
  showingad = true;
  if (advertiserName) advertiserName->setText(nativeBannerAd->advertiserName());
  if (sponsored) sponsored->setText(nativeBannerAd->sponsoredTranslation());
  // The caption is a Text found under the button's object, so a button without one is left as it
  // is.
  if (callToActionButton)
    if (auto* caption = callToActionButton->gameObject().getComponentInChildren<ui::Text>(true))
      caption->setText(nativeBannerAd->callToAction());
}

void FB_Banner_Sq::tryToDispose() {
  if (showingad && nativeBannerAd) nativeBannerAd->dispose();
}

void FB_Banner_Sq::onDestroy() {
  if (!showingad) return;
  if (nativeBannerAd) nativeBannerAd->dispose();
  engine().log().debug("NativeAdTest was destroyed!");
}

void FB_Banner_Sq::describe(TypeBuilder<FB_Banner_Sq>& t) {
  describeWidgets(t);
  t.field("showingad", &FB_Banner_Sq::showingad);
}
