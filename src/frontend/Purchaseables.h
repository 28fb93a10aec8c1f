#pragma once
// One item of the weapon store as the scene enters it: what it is called, what it costs,
// what a purchase grants (by its identifier) and the widgets that show it.
#include <string>

#include "platform/engine/FieldTraits.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class Purchaseables {
 public:
  std::string name = "HK MP5";
  std::string details = "Powerfull gun with high accuracy & damage";
  int LocalValue = 0;
  std::string ProductID = "mp5";
  platform::Ref<platform::ui::Text> nameTxt;
  platform::Ref<platform::ui::Text> detaiksTxt;
  platform::Ref<platform::ui::Text> localPriceTxt;
  platform::Ref<platform::ui::Button> buyLocalBtn;

  static void describeRecord(platform::RecordFields<Purchaseables>& f) {
    f.field("name", &Purchaseables::name).field("details", &Purchaseables::details);
    f.field("LocalValue", &Purchaseables::LocalValue).field("ProductID", &Purchaseables::ProductID);
    f.field("nameTxt", &Purchaseables::nameTxt).field("detaiksTxt", &Purchaseables::detaiksTxt);
    f.field("localPriceTxt", &Purchaseables::localPriceTxt).field("buyLocalBtn", &Purchaseables::buyLocalBtn);
  }
};
