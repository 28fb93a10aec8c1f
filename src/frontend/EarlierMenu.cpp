/*
 * Shows and hides scene objects to move between menu panels, and sells characters and guns for
 * coins kept in the store. The balance under highScoreCoin is the state the panels share:
 * StartPanel sets it when it starts, purchases lower it, and the coin texts are rewritten from it
 * every frame. A purchase takes the coins first, then records what was bought and changes the
 * buttons. On start the two shops set their buy buttons from those records.
 */
#include "frontend/EarlierMenu.h"

#include "core/Store.h"
#include "frontend/SceneSwitches.h"
#include "platform/anim/Animation.h"

using namespace platform;
using scene_switches::show;
namespace keys = Vennik::keys;

namespace {

Vennik::Store store(Engine& e) { return Vennik::Store::of(e); }

// Pays `price` coins when more than that are held; false (and nothing paid) otherwise.
bool payMoreThan(Engine& e, int price) {
  Vennik::Store s = store(e);
  const int coins = s.get(keys::highScoreCoin);
  // The comparison is strict, so a purchase here leaves at least one coin: at a price of 2000, a
  // balance of 2000 is refused and 2001 leaves 1.
  if (coins <= price) return false;
  s.set(keys::highScoreCoin, coins - price);
  return true;
}

void showCoins(Engine& e, const Ref<ui::Text>& text) {
  if (text) text->setText(std::to_string(store(e).get(keys::highScoreCoin)));
}

}  // namespace

// --- StartPanel -----------------------------------------------------------------------------

void StartPanel::start() {
  // The stored balance is overwritten each time this panel starts, so whatever was held before
  // does not carry over.
  store(engine()).set(keys::highScoreCoin, 5000);
  engine().log().debug("load start");
  source_ = gameObject().getComponent<audio::AudioSource>();
  // The flag is static and outlives the panel. Once LevelSelectionButton has cleared it, a
  // StartPanel created later in the same run also shows the level selection at once.
  if (!first) show(levelSelection, true);
}

// Reading the store every frame lets the text follow purchases made by other components without
// any signal from them.
void StartPanel::update() { showCoins(engine(), displayMoney); }

void StartPanel::click() {
  if (source_ && !selectSound.empty()) source_->playOneShot(selectSound);
}

// The second parameter is not called show, because that name would hide the function called in the
// body.
void StartPanel::swap(GameObject* hide, GameObject* shown) {
  click();
  show(hide, false);
  show(shown, true);
}

void StartPanel::PlayButton() { swap(startPanel.get(), CharacterSelection.get()); }
void StartPanel::CharacterSelected() { swap(CharacterSelection.get(), weaponOrArmour.get()); }
// The two values do different halves of a swap: 2 shows the armour panel and leaves this one as it
// is, 1 hides this one and shows nothing. Other values only play the sound.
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
void StartPanel::BackToStart() {
  click();
  // No record is kept of which panels are open, so every panel except the start panel is hidden,
  // whichever path led here. A new panel has to be added to this list, or it would stay up over
  // the start panel.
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

// --- PlayerSelectionManger ------------------------------------------------------------------

void PlayerSelectionManger::start() {
  // One number covers both unlocks and is read as a threshold: 0 leaves both buy buttons alone, 1
  // hides the first and 2 hides both.
  const int unlocked = store(engine()).get(keys::unlockPlayerNum);
  if (unlocked >= 1) show(buyButtonP1, false);
  if (unlocked >= 2) show(buyButtonP2, false);
  // playerNum is static, so the last character chosen in this run is highlighted again when the
  // panel is created anew. The call also plays the selection sound when one is set.
  SelectPlayer(playerNum);
}

void PlayerSelectionManger::SelectPlayer(int index) {
  playerNum = index;
  // Comparing every entry with the index clears the old highlight without remembering it. An index
  // outside the list turns all highlights off, though playerNum still takes it.
  for (int i = 0; i < static_cast<int>(highlights.size()); ++i) show(highlights[i], i == index);
  if (auto* source = gameObject().getComponent<audio::AudioSource>(); source && !selectPlayer.empty())
    source->playOneShot(selectPlayer);
}

void PlayerSelectionManger::BuyButtonP1() {
  if (!payMoreThan(engine(), 2000)) return;
  store(engine()).set(keys::unlockPlayerNum, 1);
  show(buyButtonP1, false);
}

void PlayerSelectionManger::BuyButtonP2() {
  if (!payMoreThan(engine(), 5000)) return;
  store(engine()).set(keys::unlockPlayerNum, 2);
  show(buyButtonP2, false);
}

void PlayerSelectionManger::describe(TypeBuilder<PlayerSelectionManger>& t) {
  t.field("highlights", &PlayerSelectionManger::highlights).field("selectPlayer", &PlayerSelectionManger::selectPlayer);
  t.field("buyButtonP1", &PlayerSelectionManger::buyButtonP1).field("buyButtonP2", &PlayerSelectionManger::buyButtonP2);
  t.op("SelectPlayer", &PlayerSelectionManger::SelectPlayer).op("BuyButtonP1", &PlayerSelectionManger::BuyButtonP1);
  t.op("BuyButtonP2", &PlayerSelectionManger::BuyButtonP2);
}

// --- buyGuns --------------------------------------------------------------------------------

void buyGuns::start() {
  Vennik::Store s = store(engine());
  // The buy and select buttons of a gun are set as opposites from one flag, so a gun already
  // bought comes up ready to select.
  const bool first = s.isSet(keys::Gun1Bought), second = s.isSet(keys::Gun2Bought);
  show(gun1BuyButton, !first);
  show(gun1SelectButton, first);
  show(gun2BuyButton, !second);
  show(gun2SelectButton, second);
}

void buyGuns::update() { showCoins(engine(), displayMoney); }

namespace {
// A gun costs its price when at least that many coins are held; the buy button gives way to
// the select button.
void buyGun(Engine& e, const keys::IntKey& bought, int price, GameObject* buyButton, GameObject* selectButton) {
  Vennik::Store s = store(e);
  const int coins = s.get(keys::highScoreCoin);
  // Unlike payMoreThan, the exact price is enough: with a price of 500, a balance of 500 buys the
  // gun and leaves 0, while 499 changes nothing.
  if (coins < price) return;
  s.set(keys::highScoreCoin, coins - price);
  s.set(bought, 1);
  // The bought key is not read before paying, so hiding this button is what keeps a second press
  // from charging again.
  show(buyButton, false);
  show(selectButton, true);
}
}  // namespace

void buyGuns::BuyGun1() { buyGun(engine(), keys::Gun1Bought, 500, gun1BuyButton.get(), gun1SelectButton.get()); }
void buyGuns::BuyGun2() { buyGun(engine(), keys::Gun2Bought, 1000, gun2BuyButton.get(), gun2SelectButton.get()); }

void buyGuns::describe(TypeBuilder<buyGuns>& t) {
  t.field("gun1BuyButton", &buyGuns::gun1BuyButton).field("gun1SelectButton", &buyGuns::gun1SelectButton);
  t.field("gun2BuyButton", &buyGuns::gun2BuyButton).field("gun2SelectButton", &buyGuns::gun2SelectButton);
  t.field("displayMoney", &buyGuns::displayMoney).op("BuyGun1", &buyGuns::BuyGun1).op("BuyGun2", &buyGuns::BuyGun2);
}

// --- SelectGun ------------------------------------------------------------------------------

void SelectGun::SelectGunButton(int any) {
  static constexpr const keys::IntKey* kGuns[] = {&keys::Gun1, &keys::Gun2, &keys::Gun3};
  // Guns are numbered from 1 but the table from 0, so the range has to be checked before the
  // lookup: 3 reads kGuns[2], and 0 would read before the array.
  if (any < 1 || any > 3) return;
  store(engine()).set(*kGuns[any - 1], 1);
  engine().log().debug("gun" + std::to_string(any) + " is selected");
}

// --- WeaponSelection ------------------------------------------------------------------------

void WeaponSelection::play(const std::string& animation) {
  if (auto* source = gameObject().getComponent<audio::AudioSource>(); source && !selectSound.empty())
    source->playOneShot(selectSound);
  // A missing object or Animation only drops the slide; the callers still move to the new
  // position.
  if (todo)
    if (auto* a = todo->getComponent<Animation>()) a->Play(animation);
}

void WeaponSelection::showOnly(int position) {
  for (int i = 0; i < static_cast<int>(guns.size()); ++i) show(guns[i], i == position);
}

void WeaponSelection::UpMoveButton() {
  // Positions run from 0 to 2 whatever the length of guns; a position with no entry in the list
  // hides every gun.
  if (counterTodo >= 2) return;
  // The clip depends on the position being left, so it is picked before the counter moves: 0 to 1
  // plays "up", 1 to 2 plays "up0-600".
  play(counterTodo == 0 ? "up" : "up0-600");
  showOnly(++counterTodo);
}

void WeaponSelection::DownMoveButton() {
  if (counterTodo <= 0) return;
  // The way back mirrors this: 2 to 1 plays "down", 1 to 0 plays "down0-n600".
  play(counterTodo == 2 ? "down" : "down0-n600");
  showOnly(--counterTodo);
}

void WeaponSelection::update() {
  // These limits repeat the checks in the two move methods, so a button is disabled just where its
  // press would do nothing. At position 1 both are enabled; if the range changes, both places must
  // change together.
  if (upButton) upButton->setInteractable(counterTodo < 2);
  if (downButton) downButton->setInteractable(counterTodo > 0);
}

void WeaponSelection::describe(TypeBuilder<WeaponSelection>& t) {
  t.field("guns", &WeaponSelection::guns).field("todo", &WeaponSelection::todo);
  t.field("upButton", &WeaponSelection::upButton).field("downButton", &WeaponSelection::downButton);
  t.field("selectSound", &WeaponSelection::selectSound).field("counterTodo", &WeaponSelection::counterTodo);
  t.op("UpMoveButton", &WeaponSelection::UpMoveButton).op("DownMoveButton", &WeaponSelection::DownMoveButton);
}

void registerEarlierMenuTypes(TypeRegistry& r) {
  r.add<StartPanel>("StartPanel");
  r.add<PlayerSelectionManger>("PlayerSelectionManger");
  r.add<buyGuns>("buyGuns");
  r.add<SelectGun>("SelectGun");
  r.add<WeaponSelection>("WeaponSelection");
  r.add<ManagerWeaponOrArmour>("ManagerWeaponOrArmour");
}
