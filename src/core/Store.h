#pragma once
// The game's access to the stored settings, in terms of the keys of StoredKeys.h. A flag
// counts as yes only when it is exactly 1.
#include <limits>
#include <string>

#include "core/StoredKeys.h"
#include "platform/engine/Counts.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"

namespace Vennik {

class Store {
 public:
  explicit Store(platform::prefs::Prefs& prefs, platform::Log* log = nullptr) : prefs_(prefs), log_(log) {}
  // The engine's store; the game cannot run without one.
  static Store of(platform::Engine& engine);

  int32_t get(const keys::IntKey& k) const { return prefs_.getInt(k.name, k.whenAbsent); }
  float get(const keys::FloatKey& k) const { return prefs_.getFloat(k.name, k.whenAbsent); }
  std::string get(const keys::StringKey& k) const { return prefs_.getString(k.name, k.whenAbsent); }
  bool isSet(const keys::IntKey& k) const { return get(k) == 1; }

  // A stored value the reader can use only within [lo, hi]. Anything else (a level past the
  // catalogue, a negative count, a NaN) reads as `fallback`, with one warning per key, and
  // the stored value is left as it is: reading never changes what the player stored.
  int32_t getWithin(const keys::IntKey& k, int32_t lo, int32_t hi, int32_t fallback) const;
  int32_t getWithin(const keys::IntKey& k, int32_t lo, int32_t hi) const { return getWithin(k, lo, hi, k.whenAbsent); }
  float getWithin(const keys::FloatKey& k, float lo, float hi, float fallback) const;
  bool has(const char* name) const { return prefs_.hasKey(name); }
  template <class T>
  bool has(const keys::Key<T>& k) const {
    return prefs_.hasKey(k.name);
  }

  void set(const keys::IntKey& k, int32_t v) { prefs_.setInt(k.name, v); }
  void set(const keys::FloatKey& k, float v) { prefs_.setFloat(k.name, v); }
  void set(const keys::StringKey& k, const std::string& v) { prefs_.setString(k.name, v); }
  // Writes the key's starting value when it is absent.
  template <class T>
  void initialise(const keys::Key<T>& k) {
    if (!has(k)) set(k, k.initial);
  }
  void save() { prefs_.save(); }
  platform::prefs::Prefs& prefs() { return prefs_; }

 private:
  void complain(const char* key, const std::string& stored, const std::string& usable, const std::string& fallback) const;

  platform::prefs::Prefs& prefs_;
  platform::Log* log_;
};

// The unlock arithmetic that every writer of TotalLevels follows.
namespace progress {
// A level completion: unlocks the next level only when the newest unlocked one was played.
// Returns whether it unlocked.
bool unlockAfterCompletion(Store& store, int levelCount);
// One more level, unconditionally (rewarded video): TotalLevels + 1, unLockLevels = new
// TotalLevels + 1 (written before the cap), TotalLevels capped at the level count.
void unlockOneMore(Store& store, int levelCount);
// Continue after a completion: the next level, back to 0 past the unlocked ones.
void advanceSelectedLevel(Store& store, int levelCount = std::numeric_limits<int>::max());
}  // namespace progress

}  // namespace Vennik
