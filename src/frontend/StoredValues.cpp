#include "frontend/StoredValues.h"

int StoredValues::read(const Vennik::keys::IntKey& key, const std::function<bool(int)>& usable, int fallback) {
  Vennik::Store store = Vennik::Store::of(owner_.engine());
  if (!store.has(key)) return key.whenAbsent;
  const int v = store.get(key);
  if (usable(v)) return v;
  if (warned_.insert(key.name).second)
    owner_.engine().log().warn("stored " + std::string(key.name) + " = " + std::to_string(v) +
                               " cannot be used; reading " + std::to_string(fallback));
  return fallback;
}
