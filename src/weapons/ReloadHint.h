#pragma once
// The "RELOAD" hint of the HUD: up while the firearm in hand has an empty magazine and
// rounds in reserve to fill it, down once it is loaded again (or when there is nothing to
// load it with: the empty readout says that already). Melee weapons, empty hands and
// weapons without a magazine never show it.
#include "platform/engine/Engine.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/WeaponInventory.h"

class WeaponBehavior;

class ReloadHint : public platform::Component {
 public:
  platform::Ref<platform::GameObject> hint;  // the HUD widget
  platform::Ref<platform::fps::PlayerCharacter> player;
  platform::Ref<platform::fps::WeaponInventory> inventory;
  bool showing = false;  // read back

  void start() override;
  void lateUpdate() override;

  static bool needsReload(const WeaponBehavior& weapon);
  static void describe(platform::TypeBuilder<ReloadHint>& t);
};
