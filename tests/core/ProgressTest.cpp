/*
 * Checks the level-unlock rules and the typed preference keys on a store over empty in-memory
 * preferences. The tests write the counts a menu or an earlier game would have left, call one
 * progress step and read the keys back. Level numbers count from 0 while the unlocked total counts
 * from 1, so the newest level is total - 1.
 */
#include <gtest/gtest.h>

#include "core/Store.h"
#include "platform/prefs/memory/MemoryPrefs.h"

using namespace Vennik;

TEST(Progress, UnlockArithmetic) {
  struct Case {
    const char* name;
    int total, selected, levels;
    bool unlocks;
    int totalAfter, unlockAfter;
  };
  // Completing the newest level unlocks: with total 1 and level 0 the total becomes 2. With total
  // 3, level 0 is an old one and nothing is written, so the unlock key reads 0. The last two rows
  // match because a capped completion leaves the total at 4, which is where a replay starts.
  const Case cases[] = {
      {"first level on a fresh install", 1, 0, 4, true, 2, 3},
      {"an older level unlocks nothing", 3, 0, 4, false, 3, 0},
      {"the last level is capped", 4, 3, 4, true, 4, 6},
      {"the last level twice stays capped", 4, 3, 4, true, 4, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::prefs::MemoryPrefs prefs;
    Store store(prefs);
    store.set(keys::TotalLevels, c.total);
    store.set(keys::SelectedLevel, c.selected);
    EXPECT_EQ(progress::unlockAfterCompletion(store, c.levels), c.unlocks);
    EXPECT_EQ(store.get(keys::TotalLevels), c.totalAfter);
    EXPECT_EQ(store.get(keys::unLockLevels), c.unlockAfter);
  }
}

TEST(Progress, ContinueWrapsToTheFirstLevel) {
  platform::prefs::MemoryPrefs prefs;
  Store store(prefs);
  store.set(keys::TotalLevels, 3);
  store.set(keys::SelectedLevel, 1);
  // With three levels unlocked the valid selections are 0 to 2, so 1 moves to 2 and the next step
  // wraps.
  progress::advanceSelectedLevel(store);
  EXPECT_EQ(store.get(keys::SelectedLevel), 2);
  progress::advanceSelectedLevel(store);
  EXPECT_EQ(store.get(keys::SelectedLevel), 0) << "past the unlocked levels: back to level 0";
}

TEST(Progress, FlagsAndDefaults) {
  platform::prefs::MemoryPrefs prefs;
  Store store(prefs);
  EXPECT_EQ(store.get(keys::TotalLevelsUnlock), 1) << "this reader passes its own default";
  EXPECT_EQ(store.get(keys::TotalLevels), 0) << "before the menu writes 1";
  store.initialise(keys::TotalLevels);
  store.initialise(keys::SensAim);
  EXPECT_EQ(store.get(keys::TotalLevels), 1);
  EXPECT_FLOAT_EQ(store.get(keys::SensAim), 3.0f);
  store.set(keys::MP5, 2);
  EXPECT_FALSE(store.isSet(keys::MP5)) << "only exactly 1 counts as yes";
}
