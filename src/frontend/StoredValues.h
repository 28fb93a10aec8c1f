#pragma once
// Stored numbers as a screen reads them: a value the screen cannot use (written by an older
// version or by hand) reads as the given fallback, with one warning per key, and is left as
// it is in storage. An absent key reads as its absent value, without a word.
#include <climits>

#include "core/Store.h"
#include "platform/engine/Engine.h"

class StoredValues {
 public:
  explicit StoredValues(const platform::Component& owner) : owner_(owner) {}

  // The stored value of `key` within lo..hi, or `fallback` when it is present but outside.
  int read(const Vennik::keys::IntKey& key, int lo, int hi, int fallback) const;
  // At least zero; a negative balance or count reads as the key's absent value.
  int count(const Vennik::keys::IntKey& key) const { return read(key, 0, INT_MAX, key.whenAbsent); }
  // An ownership flag: only 1 is owned. Anything but 0 or 1 is also reported once.
  bool owned(const Vennik::keys::IntKey& key) const { return read(key, 0, 1, 0) == 1; }

 private:
  const platform::Component& owner_;
};
