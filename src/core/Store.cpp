/*
 * Reads stored values through range checks and keeps the rules for unlocking levels. A value out
 * of range is replaced for the caller but never rewritten.
 */
#include "core/Store.h"

#include <cmath>

#include "platform/engine/Format.h"

namespace Vennik {

// The Prefs service must exist by now, because its pointer is dereferenced unchecked.
Store Store::of(platform::Engine& engine) { return Store(*engine.service<platform::prefs::Prefs>(), &engine.log()); }

int32_t Store::getWithin(const keys::IntKey& k, int32_t lo, int32_t hi, int32_t fallback) const {
  const int32_t v = get(k);
  // Both ends are included. With no levels the range is 0 to -1, which nothing fits, so the
  // fallback is returned.
  if (v >= lo && v <= hi) return v;
  complain(k.name, std::to_string(v), std::to_string(lo) + " to " + std::to_string(hi), std::to_string(fallback));
  return fallback;
}

float Store::getWithin(const keys::FloatKey& k, float lo, float hi, float fallback) const {
  const float v = get(k);
  if (std::isfinite(v) && v >= lo && v <= hi) return v;
  complain(k.name, platform::format::text(v), platform::format::text(lo) + " to " + platform::format::text(hi),
           platform::format::text(fallback));
  return fallback;
}

void Store::complain(const char* key, const std::string& stored, const std::string& usable,
                     const std::string& fallback) const {
  if (!log_ || !prefs_.firstComplaintAbout(key)) return;
  log_->warn(std::string("stored ") + key + " = " + stored + " is outside " + usable + "; playing with " + fallback +
             " and leaving the stored value as it is");
}

namespace progress {

// Every reader below sees TotalLevels within 0..levelCount and SelectedLevel within the
// levels, whatever the file holds, so the arithmetic can neither overflow nor unlock more
// than the catalogue has.
void unlockOneMore(Store& store, int levelCount) {
  // With 3 of 10 levels this stores 4 and sets unLockLevels to 5. At 10 of 10, TotalLevels is put
  // back to 10 while unLockLevels becomes 12.
  const int total = store.getWithin(keys::TotalLevels, 0, levelCount) + 1;
  store.set(keys::TotalLevels, total);
  store.set(keys::unLockLevels, total + 1);
  if (total >= levelCount) store.set(keys::TotalLevels, levelCount);
}

bool unlockAfterCompletion(Store& store, int levelCount) {
  // A total of 4 with index 3 selected unlocks; with index 1 the difference is 3 and nothing
  // changes.
  if (store.getWithin(keys::TotalLevels, 0, levelCount) - store.getWithin(keys::SelectedLevel, 0, levelCount - 1) != 1)
    return false;
  unlockOneMore(store, levelCount);
  return true;
}

void advanceSelectedLevel(Store& store, int levelCount) {
  int next = store.getWithin(keys::SelectedLevel, 0, levelCount - 1) + 1;
  // Past the last unlocked level, play returns to the first.
  if (next >= store.getWithin(keys::TotalLevels, 0, levelCount)) next = 0;
  store.set(keys::SelectedLevel, next);
}

}  // namespace progress
}  // namespace Vennik
