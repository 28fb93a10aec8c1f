/*
 * Drives a level-select screen from one stored unlock count. Until a delayed routine clears
 * `once`, update starts another each frame; each reads the count, lights that entry and publishes
 * the index in a static. Taps move the highlight and copy the level's data, while LockedLevels
 * reads the same count once, at start.
 */
#include "frontend/LevelSlectionManager.h"

#include "core/GameData.h"
#include "core/Store.h"
#include "frontend/SceneSwitches.h"
#include "frontend/StartPanel.h"

using namespace platform;
using scene_switches::show;
namespace keys = Vennik::keys;

namespace {
// The stored unlock count; a value that is not a count reads as nothing unlocked.
int unlockedCount(Engine& engine) {
  const int n = Vennik::Store::of(engine).get(keys::unlockNum);
  return n < 0 ? 0 : n;
}
}  // namespace

void LevelSlectionManager::start() {
  engine().log().debug("Load selection");
  audi = gameObject().getComponent<audio::AudioSource>();
}

void LevelSlectionManager::update() {
  // One routine a frame until the first of them has finished; they all do the same.
  if (once) startRoutine(WaitToUpdateUnlock(), "WaitToUpdateUnlock");
}

Routine LevelSlectionManager::WaitToUpdateUnlock() {
  co_await Seconds(0.5);
  firstUnlock = unlockedCount(engine());
  // The count doubles as an index because level 0 needs no unlock: 2 lights the third entry. A
  // count past the list lights nothing, yet indexLevel still takes it.
  if (firstUnlock < static_cast<int>(imageButton.size())) show(imageButton[firstUnlock], true);
  indexLevel = firstUnlock;
  once = false;
}

// An index outside the list darkens every entry and leaves _selectedLevel as it was.
void LevelSlectionManager::LevelSelectionButtons(int any) {
  for (int i = 0; i < static_cast<int>(imageButton.size()); ++i) {
    if (i != any) {
      show(imageButton[i], false);
      continue;
    }
    if (GameData::Instance)
      if (const Vennik::Level* level = GameData::Instance->findLevel(0, any)) _selectedLevel = *level;
    // Full volume, whatever the sound switch says: this screen predates it.
    if (audi && !selectSound.empty()) audi->playOneShot(selectSound, 1);
    engine().log().debug("level button " + std::to_string(any));
    engine().log().debug("selected level " + std::to_string(any + 1) + ": " + _selectedLevel.objective);
    show(imageButton[i], true);
  }
}

void LevelSlectionManager::PlayButton() {
  // The flag is static, so it outlives the scene change below.
  StartPanel::first = false;
  scene_switches::loadOnce(engine(), 1);
}

void LevelSlectionManager::describe(TypeBuilder<LevelSlectionManager>& t) {
  using L = LevelSlectionManager;
  t.field("selectSound", &L::selectSound).field("audi", &L::audi).field("imageButton", &L::imageButton);
  t.field("firstUnlock", &L::firstUnlock).field("once", &L::once);
  t.op("LevelSelectionButtons", &L::LevelSelectionButtons).op("PlayButton", &L::PlayButton);
  t.routine("WaitToUpdateUnlock", &L::WaitToUpdateUnlock);
}

void LockedLevels::start() {
  const int unlocked = unlockedCount(engine());
  // A count of 2 uncovers entries 0 to 2 and covers 3 onwards.
  for (int i = 0; i < static_cast<int>(locks.size()); ++i) show(locks[i], unlocked < i);
}

void LockedLevels::describe(TypeBuilder<LockedLevels>& t) { t.field("locks", &LockedLevels::locks); }
