#pragma once
// The small icon panel: the self-promotion record, its icon picture on the button.
#include "crosspromo/AdMode_Icon.h"
#include "crosspromo/PromoPanel.h"

class crossPromo_IconAd : public PromoPanel<AdMode_Icon> {
 public:
  platform::Ref<platform::ui::Button> button;

  void BannerClick();

  static void describe(platform::TypeBuilder<crossPromo_IconAd>& t);

 protected:
  std::string recordAddress() const override { return selfPromoAddress(); }
  platform::ui::Button* pictureButton() const override { return button.get(); }
  std::string pictureAddress() const override { return model ? model->iconurl : std::string(); }
};
