/*
 * Fills the menu once at start from the store and the game data, then lets a tap store a level and
 * load the play scene after a short delay. The buttons and ChooseLevel work out the unlocked count
 * in the same way, so a tap and its button agree on what is open. Missing game data, sound or
 * widgets are skipped.
 */
#include "frontend/MiniMenu.h"

#include "advertising/Monotization.h"
#include "core/GameData.h"
#include "core/Store.h"
#include "frontend/SoundController.h"

using namespace platform;
namespace keys = Vennik::keys;

void MiniMenu::start() {
  Vennik::Store store = Vennik::Store::of(engine());
  store.initialise(keys::SelectedLevel);
  store.initialise(keys::TotalLevels);
  engine().time().timeScale = 1;
  Monotization::LoadAds(engine());
  if (SoundController::instance_) SoundController::instance_->MenuMusicPlay();
  if (cashText) cashText->setText("Cash: " + std::to_string(store.get(keys::TotalCash)));
  if (missionText && GameData::Instance) missionText->setText(GameData::Instance->getSelectedMission(0).getName());
  const int levels = GameData::Instance ? GameData::Instance->levelCount() : 0;
  const int unlocked = store.getWithin(keys::TotalLevels, 0, levels, keys::TotalLevels.initial);
  for (int i = 0; i < static_cast<int>(levelButtons.size()); ++i) {
    ui::Button* b = levelButtons[i].get();
    if (!b) continue;
    b->setInteractable(i < unlocked);
    // The index is captured by value, since the loop variable is gone by the time a click arrives.
    b->onClick().addListener(*this, [this, i] { ChooseLevel(i); });
  }
}

void MiniMenu::ChooseLevel(int index) {
  Vennik::Store store = Vennik::Store::of(engine());
  const int levels = GameData::Instance ? GameData::Instance->levelCount() : 0;
  const Vennik::Level* level = GameData::Instance ? GameData::Instance->findLevel(0, index) : nullptr;
  // Tested again because ChooseLevel is also registered as an operation and need not come from an
  // enabled button. With 3 levels unlocked, indices 0 to 2 pass and 3 is refused.
  if (!level || index >= store.getWithin(keys::TotalLevels, 0, levels, keys::TotalLevels.initial)) return;
  store.set(keys::SelectedLevel, index);
  if (objectiveText) objectiveText->setText(level->getObjective());
  if (SoundController::instance_) SoundController::instance_->ButtonClickPlay();
  // The string names the operation registered in describe; keep the two alike when renaming.
  invoke("StartLevel", startDelay);
}

void MiniMenu::StartLevel() { engine().scenes().load(levelScene); }

void MiniMenu::describe(TypeBuilder<MiniMenu>& t) {
  t.field("levelButtons", &MiniMenu::levelButtons).field("cashText", &MiniMenu::cashText);
  t.field("missionText", &MiniMenu::missionText).field("objectiveText", &MiniMenu::objectiveText);
  t.field("levelScene", &MiniMenu::levelScene).field("startDelay", &MiniMenu::startDelay);
  t.op("ChooseLevel", &MiniMenu::ChooseLevel).op("StartLevel", &MiniMenu::StartLevel);
}
