// Counts at the ends of the int range. Any count can arrive at its largest or smallest value
// (a scene file, a stored setting, the driver's set); what then adds to it or takes from it
// holds it there instead of wrapping (which is undefined, and trips the asan build's UBSan).
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "platform/engine/Counts.h"
#include "platform/fps/DamageTarget.h"
#include "platform/render/components/MeshRenderer.h"
#include "support/Fields.h"
#include "weapons/WeaponFixture.h"
#include "weapons/BottleTally.h"
#include "weapons/WeaponPickup.h"

using namespace platform;
using testing_support::fieldOf;
using testing_support::setField;
using weapons_test::WeaponWorld;

namespace {

// The rows bracket both ends. In {0, INT_MIN} the true difference is INT_MAX + 1, so it is held at
// INT_MAX, while {-1, INT_MIN} comes to exactly INT_MAX with nothing to hold. {INT_MAX, INT_MIN}
// has an exact sum, -1, and only its difference is held.
TEST(Counts, SumsAndDifferencesStopAtTheEndsOfTheIntRange) {
  struct Case {
    int a, b, sum, difference;
  } cases[] = {
      {2, 3, 5, -1},
      {INT_MAX, 1, INT_MAX, INT_MAX - 1},
      {INT_MAX, INT_MAX, INT_MAX, 0},
      {INT_MIN, 1, INT_MIN + 1, INT_MIN},
      {INT_MIN, INT_MIN, INT_MIN, 0},
      {0, INT_MIN, INT_MIN, INT_MAX},
      {-1, INT_MIN, INT_MIN, INT_MAX},
      {INT_MAX, INT_MIN, -1, INT_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(counts::add(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(counts::sub(c.a, c.b), c.difference) << c.a << " - " << c.b;
  }
  // INT_MAX / 2 + 1 is 2^30, whose double is one past INT_MAX; INT_MIN / 2 - 1 doubles to two
  // below INT_MIN.
  EXPECT_EQ(counts::twice(INT_MAX / 2 + 1), INT_MAX);
  EXPECT_EQ(counts::twice(INT_MIN / 2 - 1), INT_MIN);
  EXPECT_EQ(counts::twice(-21), -42);
  // With three entries, 2 wraps to 0, and an index already outside 0..2, on either side, restarts
  // at 0 instead of being stepped. The first entry spells out std::pair so that the bare braces
  // after it take the same type.
  for (auto [at, next] : {std::pair{0, 1}, {2, 0}, {3, 0}, {INT_MAX, 0}, {-1, 0}, {INT_MIN, 0}})
    EXPECT_EQ(counts::nextIndex(at, 3), next) << at;
}

// A bottle in front of the eye: a hidden broken bottle as its first child.
GameObject* bottle(WeaponWorld& w, float z) {
  GameObject* b = w.box("Bottle", z, 0, "bottleYellow", {0.12f, 0.3f, 0.12f});
  b->addComponent<MeshRenderer>();
  w.engine->createObject("Broken", b)->setActive(false);
  return b;
}

// The frame after the release lets the weapon see the fire let go before the caller reads its
// counters.
void shootOnce(WeaponWorld& w) {
  w.hold(true);
  w.frames(2);
  w.hold(false);
  w.frames(1);
}

// Each row is one scenario: arrange builds the objects and returns the component under test,
// values are written onto it by field name, act plays the game on, and after is compared with the
// same component's fields.
TEST(Counts, EveryCounterOfTheWeaponAndThePlayerFrameworkThatArrivesAtItsEndStaysThere) {
  struct Row {
    const char* what;
    std::function<Component*(WeaponWorld&)> arrange;  // the component whose fields follow
    std::vector<std::pair<const char*, nlohmann::json>> values;
    std::function<void(WeaponWorld&)> act;
    std::vector<std::pair<const char*, nlohmann::json>> after;
  };
  const auto gun = [](WeaponWorld& w) -> Component* { return w.weapon; };
  // The level's bottles, shared by every gun.
  const auto tally = [](WeaponWorld& w) -> Component* { return &BottleTally::of(*w.engine); };
  const Row rows[] = {
      {"rounds fired in a row, past a negative number of shots before the recoil grows", gun,
       {{"shotsBeforeRecoil", -5}, {"useRecoilIncrease", true}},
       [](WeaponWorld& w) {
         // The count starts over with a string of shots: it reaches its end during one.
         w.hold(true);
         w.frames(1);
         // Less a shotsBeforeRecoil of -5 this count is INT_MAX + 5, outside int, so the recoil's
         // difference is put to the test as well as the count itself.
         setField(*w.weapon, "bulletsJustFired", INT_MAX);
         w.run(0.5);
         w.hold(false);
       },
       {{"bulletsJustFired", INT_MAX}}},
      {"a magazine reload with the magazine far below empty and a bottomless reserve", gun,
       {{"bulletsPerClip", INT_MAX}, {"bulletsToReload", INT_MAX}, {"bulletsLeft", -10}, {"ammo", INT_MAX}},
       [](WeaponWorld& w) {
         // The room in the magazine, INT_MAX + 10, does not fit an int. The row expects a full
         // magazine and an empty reserve, not the INT_MAX - 10 that a plain sum of -10 and the
         // reserve gives.
         w.weapon->startRoutine("Reload");
         w.run(w.weapon->reloadTime + 0.1);
       },
       {{"bulletsLeft", INT_MAX}, {"ammo", 0}}},
      {"shells loaded one by one", gun,
       {{"bulletsPerClip", INT_MAX}, {"bulletsToReload", 1 << 30}, {"bulletsReloaded", INT_MAX}, {"bulletsLeft", 0},
        {"ammo", INT_MAX}},
       [](WeaponWorld& w) {
         w.weapon->startRoutine("Reload");
         // The expected 2^30 in the magazine means one load has landed and no second: two would
         // add up to 2^31 and be held at INT_MAX.
         w.run(w.weapon->reloadTime + 0.05);
       },
       {{"bulletsReloaded", INT_MAX}, {"bulletsLeft", 1 << 30}}},
      {"bottle rewards", tally, {{"rewards", INT_MAX}},
       [](WeaponWorld& w) {
         BottleTally::of(*w.engine).startRoutine("bottleRewards");
         w.run(1.6);
       },
       {{"rewards", INT_MAX}}},
      {"bottles left to break", [](WeaponWorld& w) -> Component* {
         w.weapon->semiAuto = true;
         // The gun is only prepared here. The tally is returned because `standing` is set and read
         // on it.
         return &BottleTally::of(*w.engine);
       },
       {{"standing", INT_MIN}},
       [](WeaponWorld& w) {
         // The bottle is made after `standing` was set to INT_MIN, and has a frame in the world
         // before it is shot at.
         bottle(w, 4);
         w.frames(1);
         shootOnce(w);
       },
       {{"standing", INT_MIN}}},
      {"a pick-up's magazine on top of a reserve near the largest", gun,
       {{"maxAmmo", INT_MAX}, {"bulletsPerClip", INT_MAX}, {"ammo", INT_MAX - 1}},
       [](WeaponWorld& w) {
         w.engine->types().add<WeaponPickup>("WeaponPickup");
         auto* pickup = w.engine->createObject("Rifle Pickup")->addComponent<WeaponPickup>();
         pickup->weaponNumber = 0;
         pickup->removeOnUse = true;
         w.frames(1);
         // A whole magazine of INT_MAX goes onto a reserve of INT_MAX - 1. With maxAmmo at INT_MAX
         // too, no lower limit can hide an overflow in the sum.
         pickup->PickUpItem();
       },
       {{"ammo", INT_MAX}}},
      {"hits taken by a body", [](WeaponWorld& w) -> Component* { return w.npc(6)->gameObject().getComponent<fps::DamageTarget>(); },
       {{"hits", INT_MAX}}, shootOnce, {{"hits", INT_MAX}}},
      {"impacts", [](WeaponWorld& w) -> Component* {
         w.box("Wall", 6, 0);
         return w.effects;
       },
       {{"impacts", INT_MAX}}, shootOnce, {{"impacts", INT_MAX}}},
      {"the weapon in hand past every slot", [](WeaponWorld& w) -> Component* {
         GameObject* pistol = w.engine->createObject("Pistol", w.weapons);
         pistol->setActive(false);
         pistol->addComponent<WeaponBehavior>()->haveWeapon = true;
         // The pistol lands in slot 1, so the currentWeapon of 1 expected below is this gun,
         // reached from an index that names no slot.
         w.inventory->weaponOrder.push_back(pistol);
         w.inventory->grenadeWeaponNumber = 2;  // the slot after the last, now that there is one more
         return w.inventory;
       },
       {{"currentWeapon", INT_MAX}},
       [](WeaponWorld& w) {
         w.inventory->selectNext();
         w.run(2);
       },
       {{"currentWeapon", 1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new world for each row keeps a counter left at its end from reaching the next one.
    WeaponWorld w;
    w.arm();
    Component* c = row.arrange(w);
    // Written after arrange, so these values win over whatever it or arm() set up.
    for (const auto& [field, value] : row.values) setField(*c, field, value);
    row.act(w);
    for (const auto& [field, value] : row.after) EXPECT_EQ(fieldOf(*c, field), value) << field;
  }
}

}  // namespace
