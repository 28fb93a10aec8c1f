/*
 * Keeps one count of the tagged bottles and turns each reported strike into timed feedback. of()
 * finds or creates the shared tally, struck() lowers the count and starts the routines, and those
 * wait before they change the reward text or end the level. A scene reference that is not set
 * skips only the step that needs it.
 */
#include "weapons/BottleTally.h"

#include "platform/engine/Counts.h"
#include "platform/engine/Format.h"

using namespace platform;

BottleTally& BottleTally::of(Engine& engine) {
  if (auto* tally = engine.world().findObjectOfType<BottleTally>()) return *tally;
  auto* tally = engine.createObject("Bottle Tally")->addComponent<BottleTally>();
  // When a strike is what creates the tally, the struck bottle must still carry its tag here:
  // three tagged bottles give 3, and struck() then leaves 2.
  tally->standing = static_cast<int>(engine.world().findGameObjectsWithTag("bottleYellow").size());
  return *tally;
}

void BottleTally::struck() {
  standing = counts::sub(standing, 1);
  startRoutine(bottleRewards(), "bottleRewards");
  if (standing < 1 && !completing) {
    completing = true;
    startRoutine(levelComplete(), "levelComplete");
  }
}

Routine BottleTally::bottleRewards() {
  if (bottleReward) bottleReward->setActive(true);
  co_await Seconds(1.5);
  if (bottleReward) bottleReward->setActive(false);
  rewards = counts::add(rewards, 100);
  if (totalBottlesReward) totalBottlesReward->setText(format::text(rewards));
}

Routine BottleTally::levelComplete() {
  co_await Seconds(2);
  if (gameplayController) gameplayController->LevelCompleted();
}

void BottleTally::describe(TypeBuilder<BottleTally>& t) {
  t.field("standing", &BottleTally::standing).field("rewards", &BottleTally::rewards);
  t.field("completing", &BottleTally::completing).field("bottleReward", &BottleTally::bottleReward);
  t.field("totalBottlesReward", &BottleTally::totalBottlesReward);
  t.field("gameplayController", &BottleTally::gameplayController);
  t.routine("bottleRewards", &BottleTally::bottleRewards).routine("levelComplete", &BottleTally::levelComplete);
}
