// The game's bottle targets, which live in the weapon: the count at set-up, the rule for a
// struck bottle, the rewards shown after each and the game's own ammunition counters with
// the out-of-bullets failure.
#include "platform/engine/Counts.h"
#include "platform/engine/Format.h"
#include "platform/fps/RenderToggle.h"
#include "weapons/WeaponBehavior.h"

using namespace platform;

void WeaponBehavior::countBottleTargets() {
  InputControl::shootButtonPressed = false;
  totalTarget = static_cast<int>(engine().world().findGameObjectsWithTag("bottleYellow").size());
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
  totalTarget = counts::sub(totalTarget, 1);
  startRoutine(bottleRewards(), "bottleRewards");
  if (totalTarget < 1) startRoutine(levelComplete(), "levelComplete");
  engine().log().debug("Remaining Bottles =" + format::text(totalTarget));
}

Routine WeaponBehavior::bottleRewards() {
  if (bottleReward) bottleReward->setActive(true);
  co_await Seconds(1.5);
  if (bottleReward) bottleReward->setActive(false);
  addRewards = counts::add(addRewards, 100);
  if (totalBottlesReward) totalBottlesReward->setText(format::text(addRewards));
}

Routine WeaponBehavior::levelComplete() {
  co_await Seconds(2);
  if (gameplayController) gameplayController->LevelCompleted();
}

void WeaponBehavior::updateGameHud() {
  if (Total_Bullets) Total_Bullets->setText(format::text(ammo));
  if (Remaining_bullets) Remaining_bullets->setText(format::text(bulletsLeft));
  // Only a firearm runs dry: the grenade and the knife have no magazine to empty.
  const bool firearm = doReload && !isMelee() && projectilePoolIndex == 0 && !unarmed;
  if (firearm && totalTarget > 0 && bulletsLeft <= 0 && InputControl::shootButtonPressed) {
    if (gameplayController) gameplayController->LevelFailed();
    InputControl::shootButtonPressed = false;
  }
}
