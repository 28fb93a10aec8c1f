#pragma once
// A weapon lying in the level. Looking at it within reach shows the pick-up reticle with its
// name; the use action sends it "PickUpItem", which tops up the reserve of a gun the player
// already owns or hands over the gun, making room in a full inventory first. While it lies
// there it is marked by the off-screen indicator.
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Engine.h"

namespace platform::fps {
class WeaponInventory;
class PlayerCharacter;
}

class WeaponBehavior;

class WeaponPickup : public platform::Component {
 public:
  // Indicator type of pick-ups on the off-screen indicator.
  static constexpr int kIndicatorType = 1;

  platform::Ref<platform::GameObject> weaponObj;
  platform::Transform* myTransform = nullptr;
  int weaponNumber = 0;
  int weaponToDrop = 0;
  bool removeOnUse = true;
  float removeTime = 0;
  float startTime = 0;
  std::string pickupSound;
  std::string fullSound;
  std::string weaponPickupReticle;
  std::string NameOfItem;

  void start() override;

  const std::string& getNameOfItem() const { return NameOfItem; }
  void PickUpItem();
  void RemovePickup();
  void FreePooledObjects();
  platform::Routine DestroyWeapon(float waitTime);

  platform::fps::WeaponInventory* inventory() const;

  // What the player looks at: the pick-up whose collider (or a child's) the ray meets
  // first within reach, when its object is tagged "Usable". The player's own layer is not
  // cast against.
  static WeaponPickup* lookedAt(platform::Engine& engine, const platform::Vec3& from,
                                const platform::Vec3& direction, float reach);
  // The same for a known player (nullptr: none), whose layer is left out.
  static WeaponPickup* lookedAt(platform::Engine& engine, const platform::fps::PlayerCharacter* player,
                                const platform::Vec3& from, const platform::Vec3& direction, float reach);

  // The PlayerCharacter's usable probe for this game: answers the looked-at pick-up's name
  // and, on the frame the player's use control goes down, sends it "PickUpItem" (the
  // framework's character has no use action of its own, and the probe is the one place
  // that casts from the eye every frame). Each probe keeps its own press state.
  static std::function<std::optional<std::string>(const platform::Vec3&, const platform::Vec3&, float)> probe(
      platform::Engine& engine);

  static void describe(platform::TypeBuilder<WeaponPickup>& t);

 private:
  WeaponBehavior* weapon() const;
  void resolveWeapon(platform::fps::WeaponInventory& inv);
  void makeRoom(platform::fps::WeaponInventory& inv, const WeaponBehavior& w);
  void dropFromInventory(platform::fps::WeaponInventory& inv, int slot);
  void playAtPickup(const std::string& clip);
  void untrack();

  platform::Ref<platform::fps::WeaponInventory> inventory_;
};
