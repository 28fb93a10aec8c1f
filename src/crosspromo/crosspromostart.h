#pragma once
// Asks the custom-ads bridge to load its own interstitial when the scene starts and to show
// it three seconds later, whether or not the load has finished by then.
#include "crosspromo/crosspromo.h"
#include "platform/engine/Engine.h"

class crosspromostart : public platform::Component {
 public:
  crosspromo cross;

  void start() override;
  void showAd();

  static void describe(platform::TypeBuilder<crosspromostart>& t);
};
