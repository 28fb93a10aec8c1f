/*
 * Fills in the PromoPanel hooks for the large self-promotion panel, whose request address goes to
 * the debug log before it is sent.
 */
#pragma once
// The big panel: the self-promotion record, its large picture on the button.
#include "crosspromo/AdMode_Icon.h"
#include "crosspromo/PromoPanel.h"

class crossPromo_pannel : public PromoPanel<AdMode_Icon> {
 public:
  platform::Ref<platform::ui::Button> button;

  void BannerClick();

  static void describe(platform::TypeBuilder<crossPromo_pannel>& t);

 protected:
  std::string recordAddress() const override { return selfPromoAddress(); }
  bool logsAddress() const override { return true; }
  platform::ui::Button* pictureButton() const override { return button.get(); }
  // LoadPost sets model before it starts the picture routine, so the address is there by then.
  std::string pictureAddress() const override { return model ? model->url : std::string(); }
};
