// The game's bottle targets as the weapon sees them: the count at set-up, the rule for a
// struck bottle and the game's own ammunition counters with the out-of-bullets failure. The
// count, the shown reward and the completion are the level's (BottleTally), shared by every
// gun; each gun's totalTarget and addRewards mirror them.
#include "platform/engine/Counts.h"
#include "platform/engine/Format.h"
#include "platform/fps/RenderToggle.h"
#include "weapons/BottleTally.h"
#include "weapons/WeaponBehavior.h"

using namespace platform;

void WeaponBehavior::countBottleTargets() {
  InputControl::shootButtonPressed = false;
  BottleTally& tally = BottleTally::of(engine());
  tally_ = &tally;
  totalTarget = tally.standing;
  addRewards = tally.rewards;
  // Two spare rounds beyond one per bottle; the gun inventory replaces this for owned guns.
  ammo = counts::add(totalTarget, 2);
  gameplayController = engine().world().findObjectOfType<GameplayController>();
  soundController = engine().world().findObjectOfType<SoundController>();
  engine().log().debug("TOtal Targets = " + format::text(totalTarget));
}

void WeaponBehavior::bottleRule(const physics::Hit& hit) {
  GameObject& bottle = hit.collider->gameObject();
  // A struck bottle keeps its collider for a second; its hidden renderer (or, on a bottle
  // drawn by its children, the broken bottle already showing) says it is gone.
  Component* renderer = fps::RenderToggle::firstRenderer(bottle);
  if (renderer && !renderer->enabled()) return;
  if (!renderer && bottle.transform().childCount() > 0 && bottle.transform().child(0)->gameObject().activeSelf()) return;
  levelCompletedBool = true;
  if (soundController) soundController->BottleSound();
  engine().log().debug("condition call");
  if (renderer) renderer->setEnabled(false);
  if (bottle.transform().childCount() > 0) bottle.transform().child(0)->gameObject().setActive(true);
  engine().destroy(&bottle, 1);
  if (!tally_) tally_ = &BottleTally::of(engine());
  tally_->bottleReward = bottleReward;
  tally_->totalBottlesReward = totalBottlesReward;
  tally_->gameplayController = gameplayController;
  tally_->struck();
  totalTarget = tally_->standing;
  engine().log().debug("Remaining Bottles =" + format::text(totalTarget));
}

// Whether any gun the player carries still holds a round, in its magazine or its reserve.
bool WeaponBehavior::anyCarriedGunLoaded() const {
  if (!PlayerWeaponsComponent) return bulletsLeft > 0 || ammo > 0;
  for (const Ref<GameObject>& o : PlayerWeaponsComponent->weaponOrder) {
    const WeaponBehavior* gun = o ? o->getComponent<WeaponBehavior>() : nullptr;
    if (gun && gun->haveWeapon && gun->isFirearm() && (gun->bulletsLeft > 0 || gun->ammo > 0)) return true;
  }
  return false;
}

void WeaponBehavior::updateGameHud() {
  if (tally_) {
    totalTarget = tally_->standing;
    addRewards = tally_->rewards;
  }
  if (Total_Bullets) Total_Bullets->setText(format::text(ammo));
  if (Remaining_bullets) Remaining_bullets->setText(format::text(bulletsLeft));
  // The level fails once the player has run dry: the gun in hand is a firearm with nothing
  // left, magazine or reserve, and no other carried gun holds a round. An empty magazine
  // that the reserve refills, or another loaded gun to switch to, is not the end. The grenade
  // and the knife have no magazine to empty.
  if (isFirearm() && totalTarget > 0 && bulletsLeft <= 0 && ammo <= 0 && InputControl::shootButtonPressed &&
      !anyCarriedGunLoaded()) {
    if (gameplayController) gameplayController->LevelFailed();
    InputControl::shootButtonPressed = false;
  }
}
