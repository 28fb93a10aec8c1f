#pragma once
// The weapon store: the cash balance, the items on sale and their buy buttons, and the
// store's own sub-panels with a quicker fade than the menu's. A purchase is an ownership
// flag in stored settings, which the gameplay scene reads when a level starts.
#include <string>
#include <vector>

#include "frontend/Purchaseables.h"
#include "frontend/StoredValues.h"
#include "platform/engine/Engine.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/Text.h"

class StoreUIManager : public platform::Component {
 public:
  std::vector<platform::Ref<platform::ui::PanelGroup>> Submenues;
  platform::Ref<platform::GameObject> ImageCOin;
  platform::Ref<platform::ui::PanelGroup> CurrentMenuCG;
  std::string currentSubmenu = "GunStore";
  bool canShowMenu = false;
  platform::Ref<platform::ui::Text> TotalPlayerCashTxt;
  std::vector<Purchaseables> totalPurchaseables;
  std::vector<platform::Ref<platform::GameObject>> BuyBtns;
  platform::Ref<platform::GameObject> LetsGoBtn;

  // Fade rate of a sub-panel, in opacity per second.
  static constexpr float kFadeSpeed = 5.0f;

  void start() override;
  void update() override;

  void OpenSubmenu(const std::string& Name);
  void UpdateCash();
  void UpdateCash(int value);
  void buyFromLocal(int value, const std::string& nameOfItem);
  void startAgain();
  void UpdateUISettings();

  static void describe(platform::TypeBuilder<StoreUIManager>& t);

 private:
  struct Item;
  static const Item* itemFor(const std::string& productId);
  int balance();
  void hideBuyButton(int index);
  // Owned by its own flag, or (a gun) by the all-guns unlock.
  bool owns(const Item& item) const;
  // Hides the buy button of everything owned and marks its card OWNED.
  void showOwnership();

  StoredValues stored_{*this};
};
