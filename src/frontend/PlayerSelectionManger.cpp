/*
 * Keeps the chosen character in the static playerNum, which outlives the component, and the
 * purchases in the store under unlockPlayerNum. At start both are read back into the highlights
 * and buy buttons. A purchase pays through payMoreThan first, then writes the store and hides its
 * button.
 */
#include "frontend/PlayerSelectionManger.h"

#include "core/Store.h"
#include "frontend/EarlierMenuCoins.h"
#include "frontend/SceneSwitches.h"
#include "platform/audio/AudioSource.h"

using namespace platform;
using scene_switches::show;
namespace keys = Vennik::keys;

namespace {
// Pays `price` coins when more than that are held; false (and nothing paid) otherwise.
bool payMoreThan(Engine& e, int price) {
  const int held = earlier_menu::coins(e);
  // Holding just the price is not enough: with 2000 coins and a price of 2000 nothing is paid,
  // while 2001 leaves 1.
  if (held <= price) return false;
  earlier_menu::setCoins(e, held - price);
  return true;
}
}  // namespace

void PlayerSelectionManger::start() {
  const int unlocked = Vennik::Store::of(engine()).get(keys::unlockPlayerNum);
  // The tests build on each other: a stored 1 hides the first button, a stored 2 hides both.
  if (unlocked >= 1) show(buyButtonP1, false);
  if (unlocked >= 2) show(buyButtonP2, false);
  // Going through SelectPlayer sets the highlights, and also plays the selection sound as the menu
  // opens, when there is a source and a clip.
  SelectPlayer(playerNum);
}

void PlayerSelectionManger::SelectPlayer(int index) {
  playerNum = index;
  for (int i = 0; i < static_cast<int>(highlights.size()); ++i) show(highlights[i], i == index);
  if (auto* source = gameObject().getComponent<audio::AudioSource>(); source && !selectPlayer.empty())
    source->playOneShot(selectPlayer);
}

void PlayerSelectionManger::BuyButtonP1() {
  // A refused payment returns before anything is stored, so the button stays for another try.
  if (!payMoreThan(engine(), 2000)) return;
  Vennik::Store::of(engine()).set(keys::unlockPlayerNum, 1);
  show(buyButtonP1, false);
}

void PlayerSelectionManger::BuyButtonP2() {
  if (!payMoreThan(engine(), 5000)) return;
  Vennik::Store::of(engine()).set(keys::unlockPlayerNum, 2);
  show(buyButtonP2, false);
}

void PlayerSelectionManger::describe(TypeBuilder<PlayerSelectionManger>& t) {
  t.field("highlights", &PlayerSelectionManger::highlights).field("selectPlayer", &PlayerSelectionManger::selectPlayer);
  t.field("buyButtonP1", &PlayerSelectionManger::buyButtonP1).field("buyButtonP2", &PlayerSelectionManger::buyButtonP2);
  t.op("SelectPlayer", &PlayerSelectionManger::SelectPlayer).op("BuyButtonP1", &PlayerSelectionManger::BuyButtonP1);
  t.op("BuyButtonP2", &PlayerSelectionManger::BuyButtonP2);
}
