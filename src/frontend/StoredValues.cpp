/*
 * Reads one stored number, answering absent keys before the range and fallback apply.
 */
#include "frontend/StoredValues.h"

int StoredValues::read(const Vennik::keys::IntKey& key, int lo, int hi, int fallback) const {
  const Vennik::Store store = Vennik::Store::of(owner_.engine());
  if (!store.has(key)) return key.whenAbsent;
  return store.getWithin(key, lo, hi, fallback);
}
