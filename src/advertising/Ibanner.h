#pragma once

// What a banner adapter offers.
class Ibanner {
 public:
  virtual ~Ibanner() = default;
  virtual void loadBanner() = 0;
  virtual void ShowBanner() = 0;
  virtual bool hasBanner() = 0;
  virtual void HideBanner() = 0;
};
