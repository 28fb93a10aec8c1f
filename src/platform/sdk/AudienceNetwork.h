#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"

namespace platform::sdk {

class AdSandbox;

// Audience Network's advert objects. Each is made for a placement, registered with a host
// object (its callbacks reach the game only while that host lives), loaded, and disposed;
// a disposed advert never calls back and cannot be shown.
class AudienceAd : public std::enable_shared_from_this<AudienceAd> {
 public:
  virtual ~AudienceAd() = default;
  const std::string& placement() const { return placement_; }
  void registerWith(GameObject& host);
  void load();
  void dispose();
  bool isLoaded() const { return loaded_; }
  bool isDisposed() const { return disposed_; }

 protected:
  AudienceAd(AdSandbox& sandbox, std::string kind, std::string placement)
      : sandbox_(sandbox), kind_(std::move(kind)), placement_(std::move(placement)) {}
  virtual void didLoad() = 0;
  virtual void didFail(const std::string& error) = 0;
  virtual void disposed() {}
  void record(const std::string& call, const std::string& result);

  AdSandbox& sandbox_;
  std::string kind_;
  std::string placement_;
  Ref<GameObject> host_;
  bool registered_ = false;
  bool loaded_ = false;
  bool disposed_ = false;
};

class InterstitialAd final : public AudienceAd {
 public:
  InterstitialAd(AdSandbox& sandbox, std::string placement) : AudienceAd(sandbox, "InterstitialAd", std::move(placement)) {}
  std::function<void()> onLoad;
  std::function<void(const std::string& error)> onError;
  std::function<void()> onClose;
  // Covers the screen at the next frame boundary; false (and nothing shown) unless loaded.
  bool show();

 private:
  void didLoad() override;
  void didFail(const std::string& error) override;
};

enum class BannerSize { Height50, Height90, Rectangle250 };
enum class BannerPosition { Top, Bottom };

class AdView final : public AudienceAd {
 public:
  // `slot` names its rectangle on screen.
  AdView(AdSandbox& sandbox, std::string placement, BannerSize size, std::string slot);
  std::function<void()> onLoad, onImpression, onClick;
  std::function<void(const std::string& error)> onError;
  // Draws the loaded banner at the top or bottom of the screen; false unless loaded.
  bool show(BannerPosition position);

 private:
  void didLoad() override;
  void didFail(const std::string& error) override;
  void disposed() override;
  std::string slot_;
  BannerSize size_;
};

// A native banner: the advert's texts, laid out by the game's own widgets.
class NativeBannerAd final : public AudienceAd {
 public:
  NativeBannerAd(AdSandbox& sandbox, std::string placement) : AudienceAd(sandbox, "NativeBannerAd", std::move(placement)) {}
  std::function<void()> onLoad, onMediaDownloaded, onImpression, onClick;
  std::function<void(const std::string& error)> onError;
  std::string advertiserName() const { return loaded_ ? "Sandbox Games Ltd" : ""; }
  std::string sponsoredTranslation() const { return loaded_ ? "Sponsored" : ""; }
  std::string callToAction() const { return loaded_ ? "Install Now" : ""; }
  // Marks the areas that react to a touch on the advert.
  void registerForInteraction(GameObject* icon, GameObject* callToAction);
  // The network's "ad choices" mark goes in this widget's place.
  void bindAdChoices(GameObject* widget);

 private:
  void didLoad() override;
  void didFail(const std::string& error) override;
};

class AudienceNetwork {
 public:
  explicit AudienceNetwork(AdSandbox& sandbox) : sandbox_(sandbox) {}
  std::shared_ptr<InterstitialAd> interstitial(const std::string& placement);
  std::shared_ptr<AdView> adView(const std::string& placement, BannerSize size);
  std::shared_ptr<NativeBannerAd> nativeBanner(const std::string& placement);
  // Placement ids are the application id and the placement's own number, 15 digits each.
  static bool validPlacement(const std::string& placement);

 private:
  AdSandbox& sandbox_;
  int banners_ = 0;
};

}  // namespace platform::sdk
