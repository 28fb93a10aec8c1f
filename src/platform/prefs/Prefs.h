#pragma once

// Stored settings: the game's only persistence, a key-value store of 32-bit ints, 32-bit
// floats and strings that survives restarts.
//
// What it does: every read is served from an in-memory copy of the store, so reading a key
// every frame costs a hash lookup; every write goes to the backend before set* returns and
// takes effect for later reads at once. A key holds one value of one type; writing it with
// another type replaces both. Reading a key as a type other than the one it holds returns the
// reader's default, exactly as reading an absent key does, so a reader never sees a value
// converted between types. hasKey() is true whatever the type.
//
// What it needs: nothing at this level. Backends: memory/ (tests, and the template for a new
// backend) and sqlite/ (the real store, one file in the data folder, see DataDirectory.h).
//
// Limits: main thread only, like all game logic. One Prefs instance per store file per
// process; writes made by another process are seen after reopening. A write the backend could
// not make durable still takes effect for reads in this session (the game plays on), returns
// false, is reported by the backend, and is not passed to the write observer.

#include "platform/prefs/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::prefs {

class Prefs {
 public:
  // Called after each write is durable, with the value as valueText() spells it. The engine
  // turns these into "prefs" events.
  using WriteObserver =
      std::function<void(const std::string& key, ValueType type, const std::string& valueAsText)>;

  virtual ~Prefs() = default;
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Absent keys, and keys holding another type, read as the default: 0, 0.0 and "" unless
  // the caller passes its own.
  std::int32_t getInt(std::string_view key) const;
  std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const;
  float getFloat(std::string_view key) const;
  float getFloat(std::string_view key, float defaultValue) const;
  std::string getString(std::string_view key) const;
  std::string getString(std::string_view key, std::string_view defaultValue) const;

  // True once the write is durable. Game code may ignore the result; see the banner for what
  // a failed write means.
  bool setInt(std::string_view key, std::int32_t value);
  bool setFloat(std::string_view key, float value);
  bool setString(std::string_view key, std::string_view value);

  bool hasKey(std::string_view key) const;

  // The stored value whatever its type, for tools such as the automation driver.
  std::optional<Value> value(std::string_view key) const;
  // Every stored key, sorted.
  std::vector<std::string> keys() const;

  // Asks the backend to bring its storage up to date. Every write is already durable when
  // set* returns, so this never decides whether a value survives; the SQLite backend uses it
  // to fold its write-ahead log into the main file.
  bool save();

  // Removes every key, durably. For test scripts and a "reset progress" command; the game
  // itself never deletes a key. Not reported to the write observer.
  bool deleteAll();

  void setWriteObserver(WriteObserver observer);

  // For readers that find a stored value they cannot use (a level past the catalogue, a
  // non-finite sensitivity): true the first time per key since it was last written, so such a
  // value is reported once however often it is read. The value itself is left as it is.
  bool firstComplaintAbout(std::string_view key) const;

 protected:
  Prefs() = default;

  // What a backend provides. Each returns true once the change is durable; on false the
  // backend has already reported why. The cache is updated by Prefs around these calls.
  virtual bool storeValue(const std::string& key, const Value& value) = 0;
  virtual bool eraseAllValues() = 0;
  virtual bool flushToStorage() = 0;

  // For backends while opening: fills the cache with what storage already holds.
  void adoptStoredValue(std::string key, Value value);

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };

  const Value* find(std::string_view key) const;
  bool write(std::string_view key, Value value);

  std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
  mutable std::unordered_map<std::string, bool, KeyHash, std::equal_to<>> complainedAbout_;
  WriteObserver observer_;
};

}  // namespace platform::prefs
