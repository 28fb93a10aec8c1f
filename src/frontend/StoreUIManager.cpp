#include "frontend/StoreUIManager.h"

#include <algorithm>
#include <array>

#include "core/Store.h"
#include "frontend/MenuPanels.h"

using namespace platform;
using Vennik::Store;
namespace keys = Vennik::keys;

// What a purchase of each identifier grants: its flag, and the gun's buy button it hides (by
// the fixed index of BuyBtns). Every item's own card then shows it owned.
struct StoreUIManager::Item {
  const char* productId;
  const keys::IntKey* flag;
  int buyButton;       // -1: not a gun
  bool showsLetsGo;
};

namespace {
constexpr std::array<const keys::IntKey*, 7> kFlags{&keys::MP5,        &keys::Shotgun,  &keys::M4Rifle,
                                                    &keys::AK47,       &keys::SniperRifle, &keys::Grenades,
                                                    &keys::UnlockAllGuns};
}

const StoreUIManager::Item* StoreUIManager::itemFor(const std::string& productId) {
  static const std::array<Item, 7> items{{
      {"mp5", &keys::MP5, 0, false},
      {"ak47", &keys::AK47, 1, false},
      {"shotgun", &keys::Shotgun, 3, true},
      {"m4rifle", &keys::M4Rifle, 2, false},
      {"sniperrifle", &keys::SniperRifle, 4, false},
      // Their cards (tagged "gun6" and "gun7" in the scene) stay up and say OWNED.
      {"grenades", &keys::Grenades, -1, false},
      {"unlock_guns", &keys::UnlockAllGuns, -1, false},
  }};
  for (const Item& item : items)
    if (productId == item.productId) return &item;
  return nullptr;
}

int StoreUIManager::balance() { return stored_.count(keys::TotalCash); }

// An item without a button passes -1 and stops at the range check, as does an index past a short
// list.
void StoreUIManager::hideBuyButton(int index) {
  if (index >= 0 && index < static_cast<int>(BuyBtns.size()) && BuyBtns[index]) BuyBtns[index]->setActive(false);
}

bool StoreUIManager::owns(const Item& item) const {
  if (stored_.owned(*item.flag)) return true;
  // The all-guns unlock owns every gun that has a buy button.
  return item.buyButton >= 0 && stored_.owned(keys::UnlockAllGuns);
}

void StoreUIManager::showOwnership() {
  // The guns by their fixed buttons, in the order the flags are checked.
  for (const char* id : {"shotgun", "mp5", "ak47", "m4rifle", "sniperrifle"})
    if (const Item* item = itemFor(id); owns(*item)) hideBuyButton(item->buyButton);
  // Every card on sale: an owned one loses its button and says OWNED.
  for (Purchaseables& p : totalPurchaseables) {
    const Item* item = itemFor(p.ProductID);
    if (!item || !owns(*item) || !p.buyLocalBtn) continue;
    GameObject& button = p.buyLocalBtn->gameObject();
    button.setActive(false);
    if (Transform* card = button.transform().parent())
      if (Transform* mark = card->find("Owned")) mark->gameObject().setActive(true);
  }
}

void StoreUIManager::start() {
  Store store = Store::of(engine());
  // 1. The first opening's gift; a balance that a completed level created is kept.
  store.initialise(keys::TotalCash);
  UpdateCash();
  // 2.
  for (const keys::IntKey* flag : kFlags) store.initialise(*flag);
  // 3.
  OpenSubmenu("GunStore");
  // 4.
  UpdateUISettings();
  // 5. What is owned shows as owned: every card, the extras and the guns the all-guns unlock
  // covers included.
  showOwnership();
}

// At a rate of 5 a full fade takes about 0.2 seconds; canShowMenu then drops and the fading stops
// until OpenSubmenu raises it again.
void StoreUIManager::update() {
  // 1.
  UpdateCash();
  // 2.
  if (canShowMenu && CurrentMenuCG && menu_panels::fadeIn(*CurrentMenuCG, engine().time().deltaTime * kFadeSpeed))
    canShowMenu = false;
  // 3.
  UpdateCash();
}

void StoreUIManager::OpenSubmenu(const std::string& Name) {
  if (ui::PanelGroup* panel = menu_panels::choose(Submenues, Name)) {
    CurrentMenuCG = panel;
    currentSubmenu = Name;
    canShowMenu = true;
  }
}

void StoreUIManager::UpdateCash() {
  if (TotalPlayerCashTxt) TotalPlayerCashTxt->setText(std::to_string(balance()));
}

// Adds a signed amount: with 500 stored, -200 leaves 300, and the label follows at once.
void StoreUIManager::UpdateCash(int value) {
  Store::of(engine()).set(keys::TotalCash, platform::counts::add(balance(), value));
  UpdateCash();
}

void StoreUIManager::UpdateUISettings() {
  for (Purchaseables& item : totalPurchaseables) {
    if (item.nameTxt) item.nameTxt->setText(item.name);
    if (item.detaiksTxt) item.detaiksTxt->setText(item.details);
    if (item.localPriceTxt) item.localPriceTxt->setText(std::to_string(item.LocalValue));
    if (!item.buyLocalBtn) continue;
    // Clearing first keeps repeated calls from stacking listeners, which would run buyFromLocal
    // more than once per press.
    item.buyLocalBtn->onClick().removeAllListeners();
    // Copied for the lambda, because item is a reference that ends with the loop. A later change
    // of LocalValue reaches the button only when UpdateUISettings runs again.
    const int value = item.LocalValue;
    const std::string id = item.ProductID;
    item.buyLocalBtn->onClick().addListener(*this, [this, value, id] { buyFromLocal(value, id); });
  }
}

void StoreUIManager::buyFromLocal(int value, const std::string& nameOfItem) {
  // 1.
  engine().log().debug("Purchasing by " + std::to_string(value));
  // A price below zero would pay the player for buying.
  if (value < 0) {
    engine().log().warn("refused the purchase of \"" + nameOfItem + "\": a price below zero (" + std::to_string(value) + ")");
    return;
  }
  // 2.
  if (balance() < value) {
    if (ImageCOin) ImageCOin->setActive(true);
    invoke("startAgain", 2);
    engine().log().debug("You dont have enough cash! play game or watch video to earn cash!");
    return;
  }
  // 3. Paying for nothing is refused: an unknown identifier, or an item already owned.
  const Item* item = itemFor(nameOfItem);
  if (!item) {
    engine().log().warn("refused the purchase of \"" + nameOfItem + "\": no such item; nothing paid");
    return;
  }
  if (owns(*item)) {
    engine().log().warn("refused the purchase of \"" + nameOfItem + "\": already owned; nothing paid");
    return;
  }
  Store::of(engine()).set(*item->flag, 1);
  hideBuyButton(item->buyButton);
  if (item->showsLetsGo && LetsGoBtn) LetsGoBtn->setActive(true);
  engine().events().emit("purchase", {{"item", nameOfItem}, {"price", value}});
  // 4.
  UpdateCash(-value);
  // All guns at once takes every single gun off sale too.
  showOwnership();
}

void StoreUIManager::startAgain() {
  if (ImageCOin) ImageCOin->setActive(false);
}

void StoreUIManager::describe(TypeBuilder<StoreUIManager>& t) {
  using S = StoreUIManager;
  t.field("Submenues", &S::Submenues).field("ImageCOin", &S::ImageCOin).field("CurrentMenuCG", &S::CurrentMenuCG);
  t.field("currentSubmenu", &S::currentSubmenu).field("canShowMenu", &S::canShowMenu);
  t.field("TotalPlayerCashTxt", &S::TotalPlayerCashTxt).field("totalPurchaseables", &S::totalPurchaseables);
  t.field("BuyBtns", &S::BuyBtns).field("LetsGoBtn", &S::LetsGoBtn);
  // UpdateCash is overloaded; the cast picks the version without arguments.
  t.op("OpenSubmenu", &S::OpenSubmenu).op("UpdateCash", static_cast<void (S::*)()>(&S::UpdateCash));
  t.op("startAgain", &S::startAgain).op("UpdateUISettings", &S::UpdateUISettings);
}
