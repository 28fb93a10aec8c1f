#pragma once
#include <string>

#include "platform/sdk/NetworkBehaviour.h"

namespace platform::sdk {

class AdSandbox;

// One interstitial that a network fetches when asked and holds until it is shown, with its
// readiness answered at once (IronSource and AppLovin work this way). The names are the
// network's own for each call and callback, as they appear on the event stream.
class HeldInterstitial {
 public:
  struct Names {
    const char* load;
    const char* loaded;
    const char* failed;
    const char* ready;
    const char* show;
    const char* closed;
  };
  HeldInterstitial(AdSandbox& sandbox, Network network, Names names) : sandbox_(sandbox), network_(network), names_(names) {}

  // `why` (when not empty) is the reason the SDK refuses to load at all.
  void load(const std::string& zone, const std::string& why = {});
  bool ready(const std::string& zone);
  void show(const std::string& placement);

 private:
  AdSandbox& sandbox_;
  Network network_;
  Names names_;
  bool loading_ = false;
  bool ready_ = false;
};

}  // namespace platform::sdk
