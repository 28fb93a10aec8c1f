// The gun inventory of the shipped gameplay scene: guns bought in the store are carried 3 s
// into a level with an empty magazine and a full reserve, sniper levels hand over the rifle,
// and the HUD shows the magazine and reserve the gun holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/Store.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/ui/Text.h"
#include "support/ShippedGameplay.h"
#include "weapons/GunDataManager.h"
#include "weapons/WeaponBehavior.h"

using namespace platform;
namespace keys = Vennik::keys;

namespace {

struct GunInventory : testing_support::ShippedGameplay {
  fps::WeaponInventory* inventory = nullptr;
  GunDataManager* guns = nullptr;

  void start(int selectedLevel, const std::vector<const keys::IntKey*>& owned) {
    Vennik::Store store(prefs);
    store.set(keys::TotalLevels, 6);
    for (const keys::IntKey* k : owned) store.set(*k, 1);
    loadGameplay(selectedLevel);
    inventory = engine.world().findObjectOfType<fps::WeaponInventory>();
    guns = engine.world().findObjectOfType<GunDataManager>();
    ASSERT_TRUE(inventory && guns);
  }
  WeaponBehavior* slot(int i) { return inventory->weaponOrder.at(i)->getComponent<WeaponBehavior>(); }
  WeaponBehavior* grenade() { return inventory->grenadeWeapon->getComponent<WeaponBehavior>(); }
  struct Held {
    bool have;
    int magazine, reserve;
    bool operator==(const Held&) const = default;
  };
  std::map<int, Held> slots() {
    std::map<int, Held> out;
    for (int i = 0; i < 8; ++i) out[i] = {slot(i)->haveWeapon, slot(i)->bulletsLeft, slot(i)->ammo};
    return out;
  }
  // A HUD object by its path under the canvas, hidden ones included.
  GameObject& hud(const std::string& path) {
    Transform* t = engine.world().find("Canvas")->transform().find(path);
    if (!t) throw std::runtime_error("no HUD object " + path);
    return t->gameObject();
  }
  std::string text(const std::string& path) { return hud(path).getComponent<ui::Text>()->text(); }
  bool active(const std::string& path) { return hud(path).activeSelf(); }
};

struct Ownership {
  const char* name;
  std::vector<const keys::IntKey*> owned;
  std::vector<int> carried;  // slots that become carried, with an empty magazine and a full reserve
};

struct OwnedGuns : GunInventory, testing::WithParamInterface<Ownership> {};

TEST_P(OwnedGuns, AreCarriedThreeSecondsInWithAFullReserve) {
  const Ownership& c = GetParam();
  start(0, c.owned);
  engine.runSeconds(2.9);
  const auto before = slots();
  engine.runSeconds(0.2);
  const auto after = slots();
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    if (std::find(c.carried.begin(), c.carried.end(), i) != c.carried.end()) {
      EXPECT_EQ(after.at(i), (Held{true, 0, slot(i)->maxAmmo}));
    } else if (i != inventory->currentWeapon) {
      EXPECT_EQ(after.at(i), before.at(i));
    }
  }
  EXPECT_TRUE(slot(0)->haveWeapon) << "the knife is the scene's own";
  EXPECT_FALSE(active("HUD/Grenade"));
  EXPECT_EQ(text("HUD/Grenade/Count"), "") << "no grenades, no count";
}
INSTANTIATE_TEST_SUITE_P(Stored, OwnedGuns,
                         testing::Values(Ownership{"MP5Only", {&keys::MP5}, {4}},
                                         Ownership{"TwoGuns", {&keys::Shotgun, &keys::SniperRifle}, {3, 7}},
                                         Ownership{"AllGuns", {&keys::UnlockAllGuns}, {1, 2, 3, 4, 5, 6, 7}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GunInventory, BoughtGrenadesShowTheirButtonAndCount) {
  start(0, {&keys::Grenades});
  engine.runSeconds(2.9);
  EXPECT_FALSE(grenade()->haveWeapon);
  EXPECT_FALSE(active("HUD/Grenade"));
  engine.runSeconds(0.2);
  EXPECT_TRUE(grenade()->haveWeapon);
  EXPECT_EQ(grenade()->ammo, grenade()->maxAmmo);
  EXPECT_TRUE(active("HUD/Grenade"));
  EXPECT_EQ(text("HUD/Grenade/Count"), std::to_string(grenade()->maxAmmo));
}

// The sniper level hands the rifle over a second in with the level's rounds; a player who
// owns the rifle gets its full reserve at 3 s instead.
struct SniperLevel : GunInventory, testing::WithParamInterface<bool> {};

TEST_P(SniperLevel, HandsOverTheRifle) {
  const bool owned = GetParam();
  std::vector<const keys::IntKey*> keysOwned;
  if (owned) keysOwned.push_back(&keys::SniperRifle);
  start(2, keysOwned);
  engine.runSeconds(1.1);
  WeaponBehavior* rifle = slot(7);
  EXPECT_TRUE(rifle->haveWeapon);
  EXPECT_EQ(rifle->bulletsLeft, 0);
  EXPECT_EQ(rifle->ammo, 5);
  engine.runSeconds(1);
  EXPECT_EQ(inventory->currentWeapon, 7);
  engine.runSeconds(1);
  EXPECT_EQ(rifle->ammo, owned ? rifle->maxAmmo : 5);
}
INSTANTIATE_TEST_SUITE_P(RifleOwned, SniperLevel, testing::Bool(),
                         [](const auto& info) { return info.param ? "Owned" : "NotOwned"; });

// The panel shows the two counts the gun in hand holds, in the frame they change: a reload
// that moves rounds from the reserve, or a reserve changed alone, shows at once.
TEST_F(GunInventory, TheHudShowsBothCountsAsTheGunHoldsThem) {
  start(0, {});
  engine.runFrames(1);
  EXPECT_EQ(text("HUD/Gun/Bullets"), "12/2") << "the pistol's counts from the first frame";
  engine.runSeconds(2.5);
  WeaponBehavior* pistol = slot(inventory->currentWeapon);
  ASSERT_EQ(inventory->currentWeapon, 1);
  struct Step {
    int magazine, reserve;
    const char* shown;
  } steps[] = {{4, 20, "4/20"}, {4, 25, "4/25"}, {12, 17, "12/17"}, {11, 17, "11/17"}, {0, 0, "0/0"}};
  for (const Step& s : steps) {
    pistol->bulletsLeft = s.magazine;
    pistol->ammo = s.reserve;
    engine.runFrames(1);
    EXPECT_EQ(text("HUD/Gun/Bullets"), s.shown);
    // The weapon's own counters follow both at once.
    EXPECT_EQ(text("HUD/Rounds/Magazine"), std::to_string(s.magazine));
    EXPECT_EQ(text("HUD/Rounds/Reserve"), std::to_string(s.reserve));
  }
}

}  // namespace
