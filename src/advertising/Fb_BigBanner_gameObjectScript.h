#pragma once
// The big banner: a medium native Audience Network advert on the object carrying this host.
// The controller it holds belongs to no object and has no widgets of its own, so the host
// lends it its object and its widgets: the object stays hidden until an advert has loaded,
// then shows the advertiser's name, the sponsored caption and the call to action. A failed
// load leaves it hidden for the life of the scene; a shown advert goes with the host.
#include <memory>

#include "advertising/FB_Banner_Sq.h"
#include "platform/engine/Engine.h"

// The widgets (set per scene) are handed to the controller at start.
class Fb_BigBanner_gameObjectScript : public platform::Component, public NativeAdWidgets {
 public:
  std::unique_ptr<FB_Banner_Sq> banner = held();

  void start() override;
  void onDestroy() override { banner->tryToDispose(); }
  static void describe(platform::TypeBuilder<Fb_BigBanner_gameObjectScript>& t);

 private:
  static std::unique_ptr<FB_Banner_Sq> held() {
    auto b = std::make_unique<FB_Banner_Sq>();
    b->heldByAnother = true;
    return b;
  }
};
