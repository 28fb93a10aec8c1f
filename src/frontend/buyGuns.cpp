/*
 * Keeps the gun shop's buttons in step with what is stored. start() reads the two bought flags and
 * shows one button of each gun's pair, the buy button or the select button. A purchase goes
 * through buyGun(), which writes the coins and the flag to the same store and swaps that pair at
 * once. update() redraws the coin total every frame, so a purchase needs no refresh of its own.
 */
#include "frontend/buyGuns.h"

#include "core/Store.h"
#include "frontend/EarlierMenuCoins.h"
#include "frontend/SceneSwitches.h"

using namespace platform;
using scene_switches::show;
namespace keys = Vennik::keys;

void buyGuns::start() {
  Vennik::Store s = Vennik::Store::of(engine());
  const bool first = s.isSet(keys::Gun1Bought), second = s.isSet(keys::Gun2Bought);
  show(gun1BuyButton, !first);
  show(gun1SelectButton, first);
  show(gun2BuyButton, !second);
  show(gun2SelectButton, second);
}

void buyGuns::update() { earlier_menu::showCoins(engine(), displayMoney); }

namespace {
// A gun costs its price when at least that many coins are held; the buy button gives way to
// the select button.
void buyGun(Engine& e, const keys::IntKey& bought, int price, GameObject* buyButton, GameObject* selectButton) {
  Vennik::Store s = Vennik::Store::of(e);
  const int coins = s.get(keys::highScoreCoin);
  // Holding exactly the price is enough: 500 coins buy gun 1 and leave 0, while 499 change
  // nothing, neither the store nor the buttons.
  if (coins < price) return;
  s.set(keys::highScoreCoin, coins - price);
  s.set(bought, 1);
  show(buyButton, false);
  show(selectButton, true);
}
}  // namespace

void buyGuns::BuyGun1() { buyGun(engine(), keys::Gun1Bought, 500, gun1BuyButton.get(), gun1SelectButton.get()); }
void buyGuns::BuyGun2() { buyGun(engine(), keys::Gun2Bought, 1000, gun2BuyButton.get(), gun2SelectButton.get()); }

void buyGuns::describe(TypeBuilder<buyGuns>& t) {
  t.field("gun1BuyButton", &buyGuns::gun1BuyButton).field("gun1SelectButton", &buyGuns::gun1SelectButton);
  t.field("gun2BuyButton", &buyGuns::gun2BuyButton).field("gun2SelectButton", &buyGuns::gun2SelectButton);
  t.field("displayMoney", &buyGuns::displayMoney).op("BuyGun1", &buyGuns::BuyGun1).op("BuyGun2", &buyGuns::BuyGun2);
}
