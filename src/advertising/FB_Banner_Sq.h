#pragma once
// The medium native Audience Network banner, laid out from the scene's own widgets: its
// object stays hidden until an advert has loaded, then shows the advertiser's name, the
// sponsored caption and the call to action. A failed load leaves it hidden.
#include <memory>

#include "advertising/NativeAdWidgets.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/AudienceNetwork.h"

class FB_Banner_Sq : public platform::Component, public NativeAdWidgets {
 public:
  std::shared_ptr<platform::sdk::NativeBannerAd> nativeBannerAd;
  bool showingad = false;
  // Set by a component that keeps this controller as a plain object, on no scene object;
  // `holder` is then the object shown in place of its own once an advert has loaded.
  bool heldByAnother = false;
  platform::Ref<platform::GameObject> holder;

  void awake() override;
  void onDestroy() override;
  void loadBanner(platform::GameObject& host);
  void tryToDispose();
  static void describe(platform::TypeBuilder<FB_Banner_Sq>& t);

 private:
  void didLoad();
  platform::GameObject* own() const;
  std::shared_ptr<FB_Banner_Sq*> self_ = std::make_shared<FB_Banner_Sq*>(this);
};
