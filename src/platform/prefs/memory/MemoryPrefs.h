#pragma once

#include "platform/prefs/Prefs.h"

namespace platform::prefs {

// Stored settings that live only as long as the object: for tests, and for runs that must
// leave no trace. It is also the template for a new backend: Prefs keeps the cache and calls
// the three hooks below; a backend fills the cache through adoptStoredValue() when it opens,
// and each hook returns true only once its change is durable.
class MemoryPrefs final : public Prefs {
 public:
  MemoryPrefs() = default;

 protected:
  // Nothing to write: the cache in Prefs is the whole store.
  bool storeValue(const std::string& key, const Value& value) override;
  bool eraseAllValues() override;
  bool flushToStorage() override;
};

}  // namespace platform::prefs
