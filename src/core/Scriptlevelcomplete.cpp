/*
 * Moves the stored progress on before changing scene: Continue selects the next level, while
 * OnHomePressed unlocks one if the newest was played and sets the shared next flag.
 */
#include "core/Scriptlevelcomplete.h"

#include "core/GameData.h"
#include "core/GameplayController.h"
#include "core/Store.h"

void Scriptlevelcomplete::Continue() {
  Vennik::Store store = Vennik::Store::of(engine());
  Vennik::progress::advanceSelectedLevel(store, GameData::Instance ? GameData::Instance->levelCount() : 0);
  engine().scenes().load("Quillon");
}

void Scriptlevelcomplete::OnHomePressed() {
  Vennik::Store store = Vennik::Store::of(engine());
  Vennik::progress::unlockAfterCompletion(store, GameData::Instance ? GameData::Instance->levelCount() : 0);
  GameplayController::next = true;
  engine().scenes().load("MainMenu");
}
