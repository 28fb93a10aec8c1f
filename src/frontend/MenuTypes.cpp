/*
 * Adds the menu's component classes to the given registry, each under a literal matching its class
 * name; renaming a class alone leaves the registered name as it was.
 */
#include "frontend/MenuTypes.h"

#include "frontend/CaptionFor.h"
#include "frontend/LevelButtonGrid.h"
#include "frontend/LevelSlectionManager.h"
#include "frontend/SettingsPopUp.h"
#include "frontend/StoreUIManager.h"
#include "frontend/UIManager.h"

void registerMenuTypes(platform::TypeRegistry& r) {
  r.add<UIManager>("UIManager");
  r.add<StoreUIManager>("StoreUIManager");
  r.add<SettingsPopUp>("SettingsPopUp");
  r.add<LevelButtonGrid>("LevelButtonGrid");
  r.add<CaptionFor>("CaptionFor");
  // The earlier level-select screen, kept in the menu scene.
  r.add<LevelSlectionManager>("LevelSlectionManager");
  // Declared by one of the headers above, not by one of its own name.
  r.add<LockedLevels>("LockedLevels");
}
