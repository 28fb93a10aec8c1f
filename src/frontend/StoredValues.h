#pragma once
// Stored numbers as a screen reads them: a value the screen cannot use (written by an older
// version or by hand) reads as the given fallback, with one warning per key for this
// reader, and is left as it is in storage.
#include <functional>
#include <set>
#include <string>

#include "core/Store.h"
#include "platform/engine/Engine.h"

class StoredValues {
 public:
  explicit StoredValues(const platform::Component& owner) : owner_(owner) {}

  // The stored value of `key` (its absent value when absent), or `fallback` when it is
  // present but fails `usable`.
  int read(const Vennik::keys::IntKey& key, const std::function<bool(int)>& usable, int fallback);
  // At least zero; a negative balance or count reads as the key's absent value.
  int count(const Vennik::keys::IntKey& key) {
    return read(key, [](int v) { return v >= 0; }, key.whenAbsent);
  }
  // An ownership flag: only 1 is owned. Anything but 0 or 1 is also reported once.
  bool owned(const Vennik::keys::IntKey& key) {
    return read(key, [](int v) { return v == 0 || v == 1; }, 0) == 1;
  }

 private:
  const platform::Component& owner_;
  std::set<std::string> warned_;
};
