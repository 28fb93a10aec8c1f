#include "core/Store.h"

namespace Vennik {

Store Store::of(platform::Engine& engine) { return Store(*engine.service<platform::prefs::Prefs>()); }

namespace progress {

void unlockOneMore(Store& store, int levelCount) {
  const int total = store.get(keys::TotalLevels) + 1;
  store.set(keys::TotalLevels, total);
  store.set(keys::unLockLevels, total + 1);
  if (total >= levelCount) store.set(keys::TotalLevels, levelCount);
}

bool unlockAfterCompletion(Store& store, int levelCount) {
  if (store.get(keys::TotalLevels) - store.get(keys::SelectedLevel) != 1) return false;
  unlockOneMore(store, levelCount);
  return true;
}

void advanceSelectedLevel(Store& store) {
  int next = store.get(keys::SelectedLevel) + 1;
  if (next >= store.get(keys::TotalLevels)) next = 0;
  store.set(keys::SelectedLevel, next);
}

}  // namespace progress
}  // namespace Vennik
