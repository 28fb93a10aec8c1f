/*
 * Plays Chartboost's interstitial calls against the sandbox. A location enters caching_ while its
 * request is out, moves to cached_ if the request fills, and leaves cached_ when shown, so a
 * further show needs another filled cache. Refused requests are recorded too, with the reason as
 * the result.
 */
#include "platform/sdk/Chartboost.h"

#include <algorithm>

#include "platform/sdk/AdSandbox.h"

namespace platform::sdk {

constexpr Network kNetwork = Network::Chartboost;

static bool holds(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

void Chartboost::cacheInterstitial(const std::string& location) {
  const NetworkBehaviour& b = sandbox_.behaviour(kNetwork);
  if (!b.present) return sandbox_.record(kNetwork, "cacheInterstitial", location, "absent");
  // One request per location at a time; a location already in cached_ may still be requested
  // again.
  if (holds(caching_, location)) return sandbox_.record(kNetwork, "cacheInterstitial", location, "already caching");
  caching_.push_back(location);
  sandbox_.record(kNetwork, "cacheInterstitial", location, "requested");
  sandbox_.later(b.latency, [this, location] {
    // Cleared before the handlers run, so a handler can ask for the same location again at once.
    std::erase(caching_, location);
    const bool fill = sandbox_.fills(kNetwork);
    // Handlers may subscribe more handlers; the ones there when the event fires are called.
    if (fill) {
      // Caching a location that is already held must not add a second entry.
      if (!holds(cached_, location)) cached_.push_back(location);
      sandbox_.record(kNetwork, "didCacheInterstitial", location, "cached");
      const auto handlers = didCache_;
      for (const auto& h : handlers) h(location);
    } else {
      // Looked up on arrival, so it is the reason in force when the request ends.
      const std::string error = sandbox_.behaviour(kNetwork).failure;
      sandbox_.record(kNetwork, "didFailToLoadInterstitial", location, error);
      const auto handlers = didFail_;
      for (const auto& h : handlers) h(location, error);
    }
  });
}

bool Chartboost::hasInterstitial(const std::string& location) const { return holds(cached_, location); }

void Chartboost::showInterstitial(const std::string& location) {
  if (!holds(cached_, location)) return sandbox_.record(kNetwork, "showInterstitial", location, "nothing cached");
  std::erase(cached_, location);
  sandbox_.record(kNetwork, "showInterstitial", location, "shown");
  sandbox_.coverWithInterstitial(kNetwork, location, [this, location] {
    sandbox_.record(kNetwork, "didDismissInterstitial", location, "closed");
  });
}

}  // namespace platform::sdk
