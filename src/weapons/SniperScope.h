#pragma once
// The scope picture of a scoped rifle: while the player aims with it, the screen shows a
// dark tube with the reticle, the rifle model is hidden (the view is through its scope) and
// the HUD's normal crosshair goes, since the reticle replaces it. Any other gun aims over
// its sights as usual.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/WeaponInventory.h"

class SniperScope : public platform::Component {
 public:
  platform::Ref<platform::GameObject> scopedWeapon;  // the weapon object that has the scope
  platform::Ref<platform::GameObject> scopeView;     // the scope picture (a HUD widget)
  platform::Ref<platform::GameObject> crosshair;     // hidden while the scope shows
  platform::Ref<platform::fps::PlayerCharacter> player;
  platform::Ref<platform::fps::WeaponInventory> inventory;
  bool scoped = false;  // read back: the scope picture is up

  void start() override;
  void lateUpdate() override;
  void onDisable() override;

  static void describe(platform::TypeBuilder<SniperScope>& t);

 private:
  bool wantsScope() const;
  void setScoped(bool on);
  // The rifle's renderers switched off for the scope, to be switched back on after it.
  std::vector<platform::Ref<platform::Component>> hidden_;
};
