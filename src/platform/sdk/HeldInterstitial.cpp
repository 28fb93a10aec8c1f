/*
 * Keeps one advert's state for a network in two flags: loading_ while a request is out, ready_
 * once it has filled. load sets the first, the delayed outcome settles both, and show spends the
 * second. Zones are only recorded, so all of them share the one advert.
 */
#include "platform/sdk/HeldInterstitial.h"

#include "platform/sdk/AdSandbox.h"

namespace platform::sdk {

void HeldInterstitial::load(const std::string& zone, const std::string& why) {
  const NetworkBehaviour& b = sandbox_.behaviour(network_);
  if (!b.present) return sandbox_.record(network_, names_.load, zone, "absent");
  if (!why.empty()) return sandbox_.record(network_, names_.load, zone, why);
  if (loading_) return sandbox_.record(network_, names_.load, zone, "already loading");
  loading_ = true;
  sandbox_.record(network_, names_.load, zone, "requested");
  sandbox_.later(b.latency, [this] {
    loading_ = false;
    // The outcome replaces the old state: a load that does not fill also clears an advert held
    // from before.
    ready_ = sandbox_.fills(network_);
    sandbox_.record(network_, ready_ ? names_.loaded : names_.failed, "",
                    ready_ ? "ready" : sandbox_.behaviour(network_).failure);
  });
}

bool HeldInterstitial::ready(const std::string& zone) {
  const bool ready = ready_ && sandbox_.behaviour(network_).present;
  sandbox_.record(network_, names_.ready, zone, ready ? "true" : "false");
  return ready;
}

void HeldInterstitial::show(const std::string& placement) {
  if (!ready_) return sandbox_.record(network_, names_.show, placement, "no advert");
  // Spent before the cover goes up, so a second show needs another filled load.
  ready_ = false;
  sandbox_.record(network_, names_.show, placement, "shown");
  sandbox_.coverWithInterstitial(network_, placement, [this] { sandbox_.record(network_, names_.closed, "", "closed"); });
}

}  // namespace platform::sdk
