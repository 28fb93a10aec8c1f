#pragma once
// Hosts the standard banner: loads it at start, disposes it with the object.
#include "advertising/FB_Banner.h"
#include "platform/engine/Engine.h"

class fbbanner_gameobjectscript : public platform::Component {
 public:
  FB_Banner banner;
  void start() override { banner.loadBanner(gameObject()); }
  void onDestroy() override { banner.tryToDispose(); }
  static void describe(platform::TypeBuilder<fbbanner_gameobjectscript>& t) {
    t.property<bool>("showingad", [](const fbbanner_gameobjectscript& s) { return s.banner.showingad; },
                     [](fbbanner_gameobjectscript& s, bool v) { s.banner.showingad = v; });
  }
};
