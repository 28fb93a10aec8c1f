#pragma once
// Connects the guns bought in the store to the player's weapon inventory and keeps the
// weapon HUD: magazine and reserve, the current gun's icon and the grenade count.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class GunDataManager : public platform::Component {
 public:
  platform::Ref<platform::ui::Image> GunImage;
  platform::Ref<platform::ui::Text> GunBullets;
  platform::Ref<platform::ui::Text> grenadesTxt;
  platform::Ref<platform::GameObject> GrenadeBtnObj;
  int CurrentGunIndex = 0;
  std::vector<std::string> GunIcons;
  platform::Ref<platform::fps::WeaponInventory> Weapons;
  int totalBullets = 0;
  int clipBullet = 0;
  platform::Ref<platform::GameObject> VideoBtn;
  int weaponID = 0;
  int bullets = 0;

  void start() override;
  void lateUpdate() override;
  void setWeapon(int wID, int b);
  void setWwaponobj();
  void updateWeaponPurchases();
  void getBullets() {}

  static void describe(platform::TypeBuilder<GunDataManager>& t);

 private:
  void findInventory();
  bool countsShown_ = false;
};
