#pragma once
// Static tests of the stored sound and music switches, and two counters no screen uses.
// The switches are inverted: a stored 0 (or nothing) means on.
#include "core/Store.h"

class Constant {
 public:
  static inline int SelectedLevel = 1;
  static bool IsSoundOn(Vennik::Store s) { return s.get(Vennik::keys::IsSoundOn) == 0; }
  static bool IsMusicOn(Vennik::Store s) { return s.get(Vennik::keys::IsMusicOn) == 0; }
  static void Initialize(Vennik::Store s) { s.initialise(Vennik::keys::TotalLevelsUnlock); }
  static int GetTotalLevelsUnlock(Vennik::Store s) {
    Initialize(s);
    return s.getWithin(Vennik::keys::TotalLevelsUnlock, 0, 20);  // the counter stops at 20
  }
  static void SetTotalLevelsUnlock(Vennik::Store s) {
    const int n = GetTotalLevelsUnlock(s) + 1;
    if (n < 21) s.set(Vennik::keys::TotalLevelsUnlock, n);
  }
  static int GetTotalStars(Vennik::Store s) { return s.get(Vennik::keys::TotalStars); }
  static void SetTotalStars(Vennik::Store s, int newCount) {
    s.set(Vennik::keys::TotalStars, platform::counts::add(GetTotalStars(s), newCount));
    s.save();
  }
};
