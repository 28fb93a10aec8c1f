#pragma once

// What every interstitial adapter offers the dispatcher.
class IAds {
 public:
  virtual ~IAds() = default;
  // One-time start-up of the network's SDK, where it needs one.
  virtual void ini() = 0;
  // Ask the network to fetch an interstitial in the background.
  virtual void LoadAds() = 0;
  virtual void ShowAds() = 0;
  virtual bool IsAviableIntersitial() = 0;
};
