/*
 * Turns using an object in the level into owning or refilling a weapon. At start a pick-up finds
 * the inventory and the weapon object whose number matches its own; PickUpItem then tops up a gun
 * already owned, or makes room, marks the gun as owned and selects it. The looking side is static:
 * probe casts from the eye through lookedAt and sends "PickUpItem" by name, which describe
 * registers. Taking the item goes through RemovePickup, which detaches marks and arrows before the
 * object is destroyed.
 */
#include "platform/engine/CachedFind.h"
#include "platform/engine/Counts.h"
#include "weapons/WeaponPickup.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/fps/CameraMotion.h"
#include "platform/fps/DecalMark.h"
#include "platform/fps/FpsInput.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerMotor.h"
#include "platform/fps/PointAudio.h"
#include "platform/fps/PooledSpawner.h"
#include "platform/fps/Projectile.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/indicator/TargetIndicator.h"
#include "platform/physics/PhysicsSystem.h"
#include "weapons/WeaponBehavior.h"

using namespace platform;

namespace {

constexpr float kSoundVolume = 0.75f;
constexpr const char* kUsableTag = "Usable";

// A missing weapon, or one that is not a WeaponBehavior, casts to null and so counts as not
// droppable.
bool ownedAndDroppable(fps::WeaponInventory& inv, int slot) {
  auto* w = dynamic_cast<WeaponBehavior*>(inv.weapon(slot));
  return w && w->haveWeapon && w->droppable;
}

}  // namespace

// Prefers the reference kept by start, then the inventory on a camera's weapon object, then
// whichever one the world finds. The result is not stored here, so while start has kept nothing,
// each call searches the world again.
fps::WeaponInventory* WeaponPickup::inventory() const {
  if (inventory_) return inventory_.get();
  for (auto* cam : engine().world().findObjectsOfType<fps::CameraMotion>())
    if (cam->weaponObj)
      if (auto* inv = cam->weaponObj->getComponent<fps::WeaponInventory>()) return inv;
  return engine().world().findObjectOfType<fps::WeaponInventory>();
}

// The inventory numbers its weapons in its own set-up, which may come after this one's; a
// pick-up that found nothing then looks again when used.
void WeaponPickup::resolveWeapon(fps::WeaponInventory& inv) {
  // The first match wins and null entries are skipped. Without a match weaponObj keeps its value,
  // so PickUpItem can tell that it has to look again.
  for (const auto& o : inv.weaponOrder)
    if (auto* w = o ? o->getComponent<WeaponBehavior>() : nullptr; w && w->weaponNumber == weaponNumber) {
      weaponObj = o.get();
      return;
    }
}

WeaponBehavior* WeaponPickup::weapon() const {
  return weaponObj ? weaponObj->getComponent<WeaponBehavior>() : nullptr;
}

void WeaponPickup::start() {
  myTransform = &transform();
  fps::WeaponInventory* inv = inventory();
  inventory_ = inv;
  if (inv) {
    resolveWeapon(*inv);
    // Lying at the player's feet, the pick-up must not trip the player up.
    auto* character = inv->gameObject().getComponentInParent<fps::PlayerCharacter>();
    auto* motor = character ? character->gameObject().getComponent<fps::PlayerMotor>() : nullptr;
    auto* mine = gameObject().getComponent<Collider>();
    auto* phys = physics::PhysicsSystem::of(engine());
    // The exemption is set once, for this object's own collider and the player's capsule, and
    // needs both of them, the physics system and an active player.
    if (character && character->gameObject().activeInHierarchy() && motor && motor->capsule && mine && phys)
      phys->ignoreCollision(*mine, *motor->capsule);
  }
  if (auto* indicator = engine().world().findObjectOfType<indicator::TargetIndicator>())
    indicator->track(gameObject(), kIndicatorType);
}

void WeaponPickup::PickUpItem() {
  fps::WeaponInventory* inv = inventory();
  if (inv && !weaponObj) resolveWeapon(*inv);
  WeaponBehavior* w = weapon();
  if (!w)
    engine().log().warn("WeaponPickup " + gameObject().path() + ": no weapon with number " + std::to_string(weaponNumber));
  if (inv && w) {
    if (w->haveWeapon) {
      // Melee weapons carry no reserve to top up.
      if (w->ammo < w->maxAmmo && removeOnUse && w->meleeSwingDelay == 0) {
        // With ammo 95, bulletsPerClip 10 and maxAmmo 100 the sum of 105 is cut to 100. The
        // pick-up is used up even if only part of the clip fits.
        w->ammo = std::min(w->maxAmmo, counts::add(w->ammo, w->bulletsPerClip));
        RemovePickup();
      } else {
        // Reached with a full reserve, a melee weapon or a pick-up that stays after use: nothing
        // changes hands and the item is not removed.
        playAtPickup(fullSound);
      }
    } else {
      // Room is made before the gun is marked as owned; otherwise the search in makeRoom could
      // choose the very gun being handed over. makeRoom also reads the gun's earlier dropWillDupe,
      // which is overwritten below.
      if (inv->weaponCount() >= inv->maxWeapons && w->addsToTotalWeaps) makeRoom(*inv, *w);
      w->haveWeapon = true;
      w->dropWillDupe = !removeOnUse;
      // A selection already under way (after a drop) gives way to this one.
      inv->stopRoutine("SelectWeapon");
      // Runs on the inventory, not on this pick-up, which may be destroyed on the next line. The
      // name matches the one stopped above, so a later pick-up can cancel this selection in turn.
      inv->startRoutine(inv->SelectWeapon(w->weaponNumber, false, false), "SelectWeapon");
      RemovePickup();
    }
  }
  // Even a pick-up that stays is no longer worth pointing at.
  untrack();
}

// Gives up the gun in hand if it is droppable, and otherwise searches the other slots for one that
// is. With no current weapon it does nothing.
void WeaponPickup::makeRoom(fps::WeaponInventory& inv, const WeaponBehavior& w) {
  auto* current = dynamic_cast<WeaponBehavior*>(inv.current());
  if (!current) return;
  // A permanent supply, or a duplicate of one, must not leave extra copies in the world: the
  // gun making room just goes. Whether the new gun leaves a copy follows from this pick-up
  // alone and is set by the caller.
  auto vanish = [](WeaponBehavior& gone) {
    gone.haveWeapon = false;
    gone.dropWillDupe = false;
  };
  if (current->droppable) {
    if (!removeOnUse || w.dropWillDupe || current->dropWillDupe)
      vanish(*current);
    else
      dropFromInventory(inv, inv.currentWeapon);
    return;
  }
  const int n = static_cast<int>(inv.weaponOrder.size());
  bool found = false;
  // The search runs from the current slot to the end and then from the start. With five slots and
  // slot 3 current it tries 3 and 4, then 0, 1 and 2; a current slot below zero begins at 0. The
  // first match ends both loops.
  for (int i = std::max(inv.currentWeapon, 0); i < n && !found; ++i)
    if (ownedAndDroppable(inv, i)) weaponToDrop = i, found = true;
  for (int i = 0; i < n && !found; ++i)
    if (ownedAndDroppable(inv, i)) weaponToDrop = i, found = true;
  auto* chosen = dynamic_cast<WeaponBehavior*>(inv.weapon(weaponToDrop));
  if (!chosen) return;
  if (!removeOnUse || w.dropWillDupe)
    vanish(*chosen);
  else
    dropFromInventory(inv, weaponToDrop);
}

// A dropped gun leaves its own pick-up, the template "pickups/<weapon object name>".
void WeaponPickup::dropFromInventory(fps::WeaponInventory& inv, int slot) {
  // Stays empty when the slot has no object or no template file exists; the drop is carried out
  // either way. A gun object named "Rifle" looks for "pickups/Rifle.json" in the prefab directory.
  Prefab pickup;
  if (GameObject* o = inv.objectAt(slot)) {
    const std::string name = "pickups/" + o->name();
    // With an error code, exists reports a failed check as false instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(engine().prefabs().directory()) / (name + ".json"), ec))
      pickup = Prefab{name, engine().prefabs().get(name)};
  }
  inv.dropWeapon(slot, pickup);
}

// The sound plays even for a pick-up that stays, and comes first because it needs this object's
// position. Attached objects are detached before the destroy so that they do not go with their
// parent.
void WeaponPickup::RemovePickup() {
  playAtPickup(pickupSound);
  if (!removeOnUse) return;
  FreePooledObjects();
  engine().destroy(&gameObject());
}

void WeaponPickup::FreePooledObjects() {
  // A bullet mark is a pooled object of its own, parented to what it struck.
  auto* spawner = fps::PooledSpawner::of(engine());
  for (auto* mark : gameObject().getComponentsInChildren<fps::DecalMark>(true)) {
    GameObject& pooled = mark->gameObject();
    // Without a spawner the mark goes to the top of the scene, so it leaves the pick-up in either
    // case.
    if (spawner) pooled.transform().setParent(&spawner->transform());
    else pooled.transform().setParent(nullptr);
    pooled.setActive(false);
  }
  // Arrows stuck in the pick-up fall free and can be picked up themselves.
  for (auto* arrow : gameObject().getComponentsInChildren<fps::Projectile>(true)) {
    GameObject& o = arrow->gameObject();
    o.transform().setParent(nullptr);
    if (auto* body = o.getComponent<Rigidbody>()) {
      body->setKinematic(false);
      body->setUseGravity(true);
    }
    if (auto* box = o.getComponent<BoxCollider>()) {
      box->isTrigger = false;
      box->refresh();
    }
    o.setTag(kUsableTag);
  }
}

// Ends on the first frame later than startTime + waitTime: begun at 10 with a wait of 5, it still
// waits at exactly 15. Unlike RemovePickup it plays no sound and ignores removeOnUse.
Routine WeaponPickup::DestroyWeapon(float waitTime) {
  startTime = static_cast<float>(engine().time().time);
  while (engine().time().time <= startTime + waitTime) co_await NextFrame();
  FreePooledObjects();
  engine().destroy(&gameObject());
}

void WeaponPickup::playAtPickup(const std::string& clip) {
  if (!clip.empty()) fps::PointAudio::PlayClipAt(engine(), clip, transform().position(), kSoundVolume);
}

void WeaponPickup::untrack() {
  if (auto* indicator = engine().world().findObjectOfType<indicator::TargetIndicator>())
    indicator->untrack(gameObject());
}

// Searches the world for the player on each call; probe uses the other overload with a cached
// player because it runs every frame.
WeaponPickup* WeaponPickup::lookedAt(Engine& engine, const Vec3& from, const Vec3& direction, float reach) {
  return lookedAt(engine, engine.world().findObjectOfType<fps::PlayerCharacter>(), from, direction, reach);
}

WeaponPickup* WeaponPickup::lookedAt(Engine& engine, const fps::PlayerCharacter* player, const Vec3& from,
                                     const Vec3& direction, float reach) {
  auto* phys = physics::PhysicsSystem::of(engine);
  // A direction of almost no length cannot be normalised, so it counts as looking at nothing.
  if (!phys || glm::length(direction) < 1e-6f) return nullptr;
  uint32_t mask = physics::kAllLayers;
  // A player on layer 8 clears bit 8, which keeps a ray that starts at the eye from stopping at
  // the player's own colliders.
  if (player) mask &= ~(1u << player->gameObject().layer());
  const auto hit = phys->raycast(from, glm::normalize(direction), reach, mask);
  if (!hit || !hit->collider) return nullptr;
  // Only the first hit counts, so a wall in front hides the pick-up. The search through the
  // parents lets a child's collider stand for the whole item.
  auto* pickup = hit->collider->gameObject().getComponentInParent<WeaponPickup>();
  if (!pickup || !pickup->isActiveAndEnabled() || !pickup->gameObject().compareTag(kUsableTag)) return nullptr;
  return pickup;
}

std::function<std::optional<std::string>(const Vec3&, const Vec3&, float)> WeaponPickup::probe(Engine& engine) {
  struct State {
    bool useWasDown = false;
    CachedFind<fps::PlayerCharacter> player;  // asked every frame
  };
  // Copies of the returned function share this one state. The engine is captured by reference and
  // must outlive them all.
  auto state = std::make_shared<State>();
  return [&engine, state](const Vec3& from, const Vec3& direction, float reach) -> std::optional<std::string> {
    auto* character = state->player.get(engine.world());
    WeaponPickup* pickup = lookedAt(engine, character, from, direction, reach);
    const bool useDown = character && character->input && character->input->usePress;
    const bool pressed = useDown && !state->useWasDown;
    // Updated before the early return, so a press made while looking elsewhere is already spent:
    // holding use and then turning to a pick-up does not take it.
    state->useWasDown = useDown;
    if (!pickup) return std::nullopt;
    // Copied before the message is sent, since PickUpItem may destroy the pick-up.
    std::string name = pickup->getNameOfItem();
    if (pressed) engine.sendMessage(pickup->gameObject(), "PickUpItem");
    return name;
  };
}

void WeaponPickup::describe(TypeBuilder<WeaponPickup>& t) {
  using P = WeaponPickup;
  t.field("weaponObj", &P::weaponObj).field("weaponNumber", &P::weaponNumber);
  t.field("weaponToDrop", &P::weaponToDrop).field("removeOnUse", &P::removeOnUse);
  t.field("removeTime", &P::removeTime).field("startTime", &P::startTime);
  t.field("pickupSound", &P::pickupSound).field("fullSound", &P::fullSound);
  t.field("weaponPickupReticle", &P::weaponPickupReticle).field("NameOfItem", &P::NameOfItem);
  t.op("PickUpItem", &P::PickUpItem).op("RemovePickup", &P::RemovePickup);
  t.op("FreePooledObjects", &P::FreePooledObjects);
  t.routine("DestroyWeapon", &P::DestroyWeapon);
}
