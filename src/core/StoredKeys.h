#pragma once
// Every stored key of the game, once: its literal name, its type, and what a read of the
// absent key gives. Where a screen writes a starting value when it finds a key absent, that
// value is here too (`initial`). Every reader and writer goes through these definitions.
#include <cstdint>
#include <string>

namespace Vennik::keys {

template <class T>
struct Key {
  const char* name;
  T whenAbsent;  // what a read of the absent key gives
  T initial;     // what the first screen that needs the key writes when it is absent
};
using IntKey = Key<int32_t>;
using FloatKey = Key<float>;
using StringKey = Key<const char*>;

// Progress and economy
inline constexpr IntKey SelectedLevel{"SelectedLevel", 0, 0};
inline constexpr IntKey TotalLevels{"TotalLevels", 0, 1};
inline constexpr IntKey unLockLevels{"unLockLevels", 0, 0};
inline constexpr IntKey TotalCash{"TotalCash", 0, 15};
inline constexpr IntKey skip{"skip", 0, 0};
inline constexpr IntKey unlockNum{"unlockNum", 0, 0};

// Weapons owned (flags; 1 means yes)
inline constexpr IntKey MP5{"MP5", 0, 0};
inline constexpr IntKey Shotgun{"Shotgun", 0, 0};
inline constexpr IntKey M4Rifle{"M4Rifle", 0, 0};
inline constexpr IntKey AK47{"AK47", 0, 0};
inline constexpr IntKey SniperRifle{"SniperRifle", 0, 0};
inline constexpr IntKey Grenades{"Grenades", 0, 0};
inline constexpr IntKey UnlockAllGuns{"UnlockAllGuns", 0, 0};

// Settings
inline constexpr FloatKey SensAim{"SensAim", 0.0f, 3.0f};
inline constexpr IntKey IsMusicOn{"IsMusicOn", 0, 0};  // inverted: 0 means on
inline constexpr IntKey IsSoundOn{"IsSoundOn", 0, 0};  // inverted: 0 means on
inline constexpr StringKey Tutorial{"Tutorial", "", "NotDone"};

// Counters
inline constexpr IntKey TotalLevelsUnlock{"TotalLevelsUnlock", 1, 1};
inline constexpr IntKey TotalStars{"TotalStars", 0, 0};

// Advertising
inline constexpr IntKey AdsCounter{"AdsCounter", 0, 0};

// Small scene behaviours
inline constexpr IntKey highScoreCoin{"highScoreCoin", 0, 5000};
inline constexpr IntKey Gun1Bought{"Gun1Bought", 0, 0};
inline constexpr IntKey Gun2Bought{"Gun2Bought", 0, 0};
inline constexpr IntKey Gun1{"Gun1", 0, 0};
inline constexpr IntKey Gun2{"Gun2", 0, 0};
inline constexpr IntKey Gun3{"Gun3", 0, 0};
inline constexpr IntKey unlockPlayerNum{"unlockPlayerNum", 0, 0};

// Horse riding
inline constexpr IntKey StopRide{"StopRide", 0, 0};

// Opponent records
inline constexpr IntKey DeadEnimies{"DeadEnimies", 0, 0};
inline constexpr IntKey EnimiHealthDead{"EnimiHealthDead", 0, 0};

}  // namespace Vennik::keys
