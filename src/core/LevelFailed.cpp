/*
 * Fills in the failure panel and then brings up the ad and the button by timed calls, a chain that
 * onEnable starts afresh each time.
 */
#include "core/LevelFailed.h"

#include "advertising/Monotization.h"
#include "core/GameData.h"
#include "core/Store.h"

using namespace platform;

void LevelFailed::onEnable() {
  const int levels = GameData::Instance ? GameData::Instance->levelCount() : 0;
  // The panel looks the level up itself, from the stored selection.
  const int selected = Vennik::Store::of(engine()).getWithin(Vennik::keys::SelectedLevel, 0, levels - 1);
  // Integer division drops the half: a reward of 25 shows 12.
  if (const Vennik::Level* level = GameData::Instance ? GameData::Instance->findLevel(0, selected) : nullptr; level && CashReward)
    CashReward->setText(std::to_string(level->getReward() / 2));
  engine().log().debug("levelFailed");
  invoke("Delayads", 2);
}

void LevelFailed::Delayads() {
  Monotization::ShowAds(engine(), true);
  invoke("Delaybuttons", 2);
}

void LevelFailed::Delaybuttons() {
  if (Button1) Button1->setActive(true);
}

void LevelFailed::describe(TypeBuilder<LevelFailed>& t) {
  t.field("CashReward", &LevelFailed::CashReward).field("Button1", &LevelFailed::Button1);
  t.field("Button2", &LevelFailed::Button2);
  t.op("Delayads", &LevelFailed::Delayads).op("Delaybuttons", &LevelFailed::Delaybuttons);
}
