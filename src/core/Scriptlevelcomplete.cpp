#include "core/Scriptlevelcomplete.h"

#include "core/GameData.h"
#include "core/GameplayController.h"
#include "core/Store.h"

// Like the level controller's buttons, each acts once however often it is tapped before the
// next scene starts.
void Scriptlevelcomplete::Continue() {
  if (engine().scenes().loadPending()) return;
  Vennik::Store store = Vennik::Store::of(engine());
  Vennik::progress::advanceSelectedLevel(store, GameData::Instance ? GameData::Instance->levelCount() : 0);
  engine().scenes().load("Quillon");
}

void Scriptlevelcomplete::OnHomePressed() {
  if (engine().scenes().loadPending()) return;
  Vennik::Store store = Vennik::Store::of(engine());
  Vennik::progress::unlockAfterCompletion(store, GameData::Instance ? GameData::Instance->levelCount() : 0);
  GameplayController::next = true;
  engine().scenes().load("MainMenu");
}
