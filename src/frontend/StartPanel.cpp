/*
 * Moves between panels by hiding one object and showing another, keeping no record of which one is
 * open. Button handlers go through swap, or call click and show themselves, so the sound comes
 * before the panels change. What outlives the component is the static first flag, which decides
 * whether start opens the level selection. The coin text is rewritten on each update.
 */
#include "frontend/StartPanel.h"

#include "core/Store.h"
#include "frontend/EarlierMenuCoins.h"
#include "frontend/SceneSwitches.h"

using namespace platform;
using scene_switches::show;
namespace keys = Vennik::keys;

void StartPanel::start() {
  earlier_menu::setCoins(engine(), 5000);
  engine().log().debug("load start");
  // Looked up once; click tests it, so an object without an audio source has silent buttons.
  source_ = gameObject().getComponent<audio::AudioSource>();
  // LevelSelectionButton turns first false and nothing here turns it back, so a later start in the
  // same run shows the levels.
  if (!first) show(levelSelection, true);
}

void StartPanel::update() { earlier_menu::showCoins(engine(), displayMoney); }

void StartPanel::click() {
  if (source_ && !selectSound.empty()) source_->playOneShot(selectSound);
}

void StartPanel::swap(GameObject* hide, GameObject* shown) {
  click();
  show(hide, false);
  show(shown, true);
}

void StartPanel::PlayButton() { swap(startPanel.get(), CharacterSelection.get()); }
void StartPanel::CharacterSelected() { swap(CharacterSelection.get(), weaponOrArmour.get()); }
void StartPanel::WeaponORArmourBtn(int any) {
  click();
  if (any == 2) show(armour, true);
  if (any == 1) show(weaponOrArmour, false);
}
void StartPanel::ArmourSelected() { swap(armour.get(), armourSelection.get()); }
void StartPanel::GunsButton() { swap(weaponOrArmour.get(), gunsPanel.get()); }
void StartPanel::LevelSelectionButton() {
  first = false;
  swap(gunsPanel.get(), levelSelection.get());
}
// Hides the seven later panels whatever is open, because the open one is not recorded.
void StartPanel::BackToStart() {
  click();
  for (GameObject* p : {CharacterSelection.get(), WeaponSelection.get(), weaponOrArmour.get(), armour.get(),
                        armourSelection.get(), gunsPanel.get(), levelSelection.get()})
    show(p, false);
  show(startPanel, true);
}

void StartPanel::describe(TypeBuilder<StartPanel>& t) {
  t.field("selectSound", &StartPanel::selectSound).field("startPanel", &StartPanel::startPanel);
  t.field("CharacterSelection", &StartPanel::CharacterSelection).field("WeaponSelection", &StartPanel::WeaponSelection);
  t.field("weaponOrArmour", &StartPanel::weaponOrArmour).field("armour", &StartPanel::armour);
  t.field("armourSelection", &StartPanel::armourSelection).field("gunsPanel", &StartPanel::gunsPanel);
  t.field("levelSelection", &StartPanel::levelSelection).field("displayMoney", &StartPanel::displayMoney);
  t.op("PlayButton", &StartPanel::PlayButton).op("CharacterSelected", &StartPanel::CharacterSelected);
  t.op("WeaponORArmourBtn", &StartPanel::WeaponORArmourBtn).op("ArmourSelected", &StartPanel::ArmourSelected);
  t.op("GunsButton", &StartPanel::GunsButton).op("LevelSelectionButton", &StartPanel::LevelSelectionButton);
  t.op("BackToStart", &StartPanel::BackToStart);
}
