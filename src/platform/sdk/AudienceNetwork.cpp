/*
 * Hands out interstitials, banner views and native banners that share their loading and disposal
 * through AudienceAd. load() queues an answer with the sandbox; when it arrives, loaded_ is set on
 * a fill and the subclass's didLoad or didFail records the event and then calls the game's
 * callback, if there is one. Queued answers hold weak pointers, so an advert must be owned by a
 * shared_ptr, as the factory methods return it, and one released early hears nothing more.
 */
#include "platform/sdk/AudienceNetwork.h"

#include <algorithm>
#include <cctype>

#include "platform/sdk/AdSandbox.h"

namespace platform::sdk {

constexpr Network kNetwork = Network::AudienceNetwork;

// Valid means 15 digits, an underscore and 15 more digits, 31 characters in all. The size is
// tested first because p[15] and digits() would otherwise read past the end of a shorter string.
bool AudienceNetwork::validPlacement(const std::string& p) {
  auto digits = [&](size_t from) {
    return std::all_of(p.begin() + from, p.begin() + from + 15, [](unsigned char c) { return std::isdigit(c); });
  };
  return p.size() == 31 && p[15] == '_' && digits(0) && digits(16);
}

std::shared_ptr<InterstitialAd> AudienceNetwork::interstitial(const std::string& placement) {
  return std::make_shared<InterstitialAd>(sandbox_, placement);
}
std::shared_ptr<AdView> AudienceNetwork::adView(const std::string& placement, BannerSize size) {
  // The counter gives each view a slot name of its own, "AdView 1", then "AdView 2", under which
  // its banner is shown and hidden.
  return std::make_shared<AdView>(sandbox_, placement, size, "AdView " + std::to_string(++banners_));
}
std::shared_ptr<NativeBannerAd> AudienceNetwork::nativeBanner(const std::string& placement) {
  return std::make_shared<NativeBannerAd>(sandbox_, placement);
}

void AudienceAd::record(const std::string& call, const std::string& result) {
  sandbox_.record(kNetwork, kind_ + "." + call, placement_, result);
}

void AudienceAd::registerWith(GameObject& host) {
  host_ = &host;
  // Tells an advert that never had a host from one whose host_ has since become null; only the
  // second has its callbacks dropped.
  registered_ = true;
  record("Register", host.path());
}

void AudienceAd::load() {
  // A disposed advert or an absent network is only recorded: nothing is queued, so neither didLoad
  // nor didFail follows.
  if (disposed_) return record("LoadAd", "disposed");
  const NetworkBehaviour& b = sandbox_.behaviour(kNetwork);
  if (!b.present) return record("LoadAd", "absent");
  record("LoadAd", "requested");
  // The wait is fixed by the latency at this moment; a setting changed during it can still alter
  // the outcome.
  sandbox_.later(b.latency, [weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self || self->disposed_) return;
    if (self->registered_ && !self->host_) return self->record("callback", "dropped: host destroyed");
    // Whether it fills is decided when the network answers, by its settings at that moment.
    const bool valid = AudienceNetwork::validPlacement(self->placement_);
    const std::string error = valid ? self->sandbox_.behaviour(kNetwork).failure : "Invalid placement id";
    // An invalid id fails whatever the settings say, and since fills() is then not called, it uses
    // up no random draw.
    if (valid && self->sandbox_.fills(kNetwork)) {
      self->loaded_ = true;
      self->didLoad();
    } else {
      self->didFail(error);
    }
  });
}

void AudienceAd::dispose() {
  // A second call does nothing, so the event and the subclass's disposed() happen once.
  if (disposed_) return;
  disposed_ = true;
  loaded_ = false;
  record("Dispose", "disposed");
  disposed();
}

bool InterstitialAd::show() {
  if (!loaded_ || disposed_) {
    record("Show", "not loaded");
    return false;
  }
  // Cleared at once, so a second show() returns false until another load fills. True means that
  // the cover is queued; it goes up at the next frame boundary.
  loaded_ = false;  // one showing per load
  record("Show", "shown");
  sandbox_.coverWithInterstitial(kNetwork, placement_, [weak = weak_from_this()] {
    // Casting an expired pointer gives null, which the next line catches.
    auto self = std::static_pointer_cast<InterstitialAd>(weak.lock());
    if (!self) return;
    self->record("InterstitialAdDidClose", "closed");
    if (self->onClose) self->onClose();
  });
  return true;
}

void InterstitialAd::didLoad() {
  record("InterstitialAdDidLoad", "loaded");
  if (onLoad) onLoad();
}

void InterstitialAd::didFail(const std::string& error) {
  record("InterstitialAdDidFailWithError", error);
  if (onError) onError(error);
}

AdView::AdView(AdSandbox& sandbox, std::string placement, BannerSize size, std::string slot)
    : AudienceAd(sandbox, "AdView", std::move(placement)), slot_(std::move(slot)), size_(size) {}

bool AdView::show(BannerPosition position) {
  // Unlike an interstitial, a banner keeps loaded_ after showing, so it can be shown again, for
  // example at the other edge.
  if (!loaded_ || disposed_) {
    record("Show", "not loaded");
    return false;
  }
  const float height = size_ == BannerSize::Height50 ? 50 : size_ == BannerSize::Height90 ? 90 : 250;
  const float width = size_ == BannerSize::Rectangle250 ? 300 : 320;
  // The banner is anchored to the middle of the chosen edge and offset inwards by half its height:
  // 50 high gives 25 at the top and -25 at the bottom.
  const bool top = position == BannerPosition::Top;
  sandbox_.screen().showBanner(slot_, "Audience Network banner", {0.5f, top ? 0.0f : 1.0f},
                               {0, top ? height / 2 : -height / 2}, {width, height});
  record("Show", top ? "top" : "bottom");
  // The impression comes at a later frame boundary, not inside show(), and is dropped if the view
  // is disposed or its host is gone by then.
  sandbox_.later(0, [weak = weak_from_this()] {
    auto self = std::static_pointer_cast<AdView>(weak.lock());
    if (!self || self->disposed_ || (self->registered_ && !self->host_)) return;
    self->record("AdViewWillLogImpression", "impression");
    if (self->onImpression) self->onImpression();
  });
  return true;
}

void AdView::didLoad() {
  record("AdViewDidLoad", "loaded");
  if (onLoad) onLoad();
}

void AdView::didFail(const std::string& error) {
  record("AdViewDidFailWithError", error);
  if (onError) onError(error);
}

// Reached through dispose(), which takes the banner off the screen along with the advert.
void AdView::disposed() { sandbox_.screen().hideBanner(slot_); }

// Only records the names, with "-" for a null object: an icon without a call to action gives the
// icon's name followed by ", -".
void NativeBannerAd::registerForInteraction(GameObject* icon, GameObject* callToAction) {
  record("RegisterGameObjectsForInteraction", std::string(icon ? icon->name() : "-") + ", " +
                                                  (callToAction ? callToAction->name() : "-"));
}

void NativeBannerAd::bindAdChoices(GameObject* widget) { record("AdChoices", widget ? widget->name() : "-"); }

void NativeBannerAd::didLoad() {
  record("NativeBannerAdDidLoad", "loaded");
  if (onLoad) onLoad();
}

void NativeBannerAd::didFail(const std::string& error) {
  record("NativeBannerAdDidFailWithError", error);
  if (onError) onError(error);
}

}  // namespace platform::sdk
