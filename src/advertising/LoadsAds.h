#pragma once
// The one place where interstitials are loaded and shown. It sits on the scene object named
// "Main Camera" and answers the messages the monetization entry points send; the network
// order, the adapters and their readiness live for the whole run, so an advert fetched in
// one scene can be shown in the next.
#include <deque>
#include <optional>
#include <string>

#include "advertising/LevelEndFlag.h"
#include "advertising/NetworkType.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

class LoadsAds : public platform::Component {
 public:
  platform::Ref<platform::ui::Text> text;  // diagnostic log, optional
  // The order networks are offered a showing; absent until the first dispatcher starts.
  static inline std::optional<std::deque<NetworkType>> _NetWorks;

  void onEnable() override;
  void start() override;

  void LoadAd();
  void ShowAd(LevelEndFlag LevelEnd);
  void ShowAd_NONFACEBOOK(LevelEndFlag LevelEnd);
  void LoadChartBoost();
  void ShowChartBoost();
  void LoadStartApp();
  void ShowStartApp();
  void LoadUnityAd() {}
  void ShowUnityAd();
  void LoadAirpush() {}
  void ShowAirpush() {}
  void printQueuePeek();

  // Forgets the network order (tests start each case afresh).
  static void reset() { _NetWorks.reset(); }
  static void describe(platform::TypeBuilder<LoadsAds>& t);

 private:
  void Show(const std::string& msg);
  void showFirstReady(bool skipFacebook);
};
