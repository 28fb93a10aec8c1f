/*
 * Fills in the PromoPanel hooks for the splash panel, whose request address is logged before it is
 * sent.
 */
#pragma once
// The splash panel: the splash record, its picture on the button.
#include "crosspromo/AdModel.h"
#include "crosspromo/PromoPanel.h"

class crossPromo_splashAd : public PromoPanel<AdModel> {
 public:
  // Without a button here the picture is still downloaded, but setPicture drops it and the panel
  // looks as before.
  platform::Ref<platform::ui::Button> button;

  void BannerClick();

  static void describe(platform::TypeBuilder<crossPromo_splashAd>& t);

 protected:
  std::string recordAddress() const override { return splashAddress(); }
  bool logsAddress() const override { return true; }
  platform::ui::Button* pictureButton() const override { return button.get(); }
  std::string pictureAddress() const override { return model ? model->url : std::string(); }
};
