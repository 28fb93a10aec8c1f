#pragma once
// Hosts a native banner controller of its own, which belongs to no object and has no
// widgets: it loads and is disposed with the host, and shows nothing itself.
#include <memory>

#include "advertising/FB_Banner_Sq.h"
#include "platform/engine/Engine.h"

class Fb_BigBanner_gameObjectScript : public platform::Component {
 public:
  std::unique_ptr<FB_Banner_Sq> banner = held();
  void start() override { banner->loadBanner(gameObject()); }
  void onDestroy() override { banner->tryToDispose(); }

 private:
  static std::unique_ptr<FB_Banner_Sq> held() {
    auto b = std::make_unique<FB_Banner_Sq>();
    b->heldByAnother = true;
    return b;
  }
};
