#pragma once
// The earlier menu's coin gun shop: gun 1 for 500 coins, gun 2 for 1000; a bought gun's buy
// button gives way to its select button.
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

class buyGuns : public platform::Component {
 public:
  platform::Ref<platform::GameObject> gun1BuyButton, gun1SelectButton, gun2BuyButton, gun2SelectButton;
  platform::Ref<platform::ui::Text> displayMoney;

  void start() override;
  void update() override;
  void BuyGun1();
  void BuyGun2();

  static void describe(platform::TypeBuilder<buyGuns>& t);
};
