#include "platform/prefs/Prefs.h"

#include <algorithm>
#include <utility>

namespace platform::prefs {

namespace {

template <typename T>
T readAs(const Value* stored, T defaultValue) {
  if (stored == nullptr) return defaultValue;
  if (const T* typed = std::get_if<T>(stored)) return *typed;
  return defaultValue;
}

}  // namespace

const Value* Prefs::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

std::int32_t Prefs::getInt(std::string_view key) const { return getInt(key, 0); }

std::int32_t Prefs::getInt(std::string_view key, std::int32_t defaultValue) const {
  return readAs(find(key), defaultValue);
}

float Prefs::getFloat(std::string_view key) const { return getFloat(key, 0.0f); }

float Prefs::getFloat(std::string_view key, float defaultValue) const {
  return readAs(find(key), defaultValue);
}

std::string Prefs::getString(std::string_view key) const { return getString(key, {}); }

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) const {
  const Value* stored = find(key);
  if (const auto* text = stored ? std::get_if<std::string>(stored) : nullptr) return *text;
  return std::string(defaultValue);
}

bool Prefs::setInt(std::string_view key, std::int32_t value) { return write(key, value); }

bool Prefs::setFloat(std::string_view key, float value) { return write(key, value); }

bool Prefs::setString(std::string_view key, std::string_view value) {
  return write(key, std::string(value));
}

bool Prefs::write(std::string_view key, Value value) {
  std::string ownedKey(key);
  const bool durable = storeValue(ownedKey, value);
  // Even a write that did not reach storage holds for the rest of the session: the screen
  // that wrote it reads it back next frame and must not see the old value.
  Value& cached = values_.insert_or_assign(ownedKey, std::move(value)).first->second;
  complainedAbout_.erase(ownedKey);
  if (durable && observer_) observer_(ownedKey, typeOf(cached), valueText(cached));
  return durable;
}

bool Prefs::hasKey(std::string_view key) const { return find(key) != nullptr; }

std::optional<Value> Prefs::value(std::string_view key) const {
  const Value* stored = find(key);
  return stored ? std::optional<Value>(*stored) : std::nullopt;
}

std::vector<std::string> Prefs::keys() const {
  std::vector<std::string> names;
  names.reserve(values_.size());
  for (const auto& entry : values_) names.push_back(entry.first);
  std::sort(names.begin(), names.end());
  return names;
}

bool Prefs::save() { return flushToStorage(); }

bool Prefs::deleteAll() {
  // Unlike a write, a failed wipe keeps the cache: claiming the keys are gone while the file
  // still holds them would bring them back on the next start.
  if (!eraseAllValues()) return false;
  values_.clear();
  complainedAbout_.clear();
  return true;
}

void Prefs::setWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

bool Prefs::firstComplaintAbout(std::string_view key) const {
  return complainedAbout_.try_emplace(std::string(key), true).second;
}

void Prefs::adoptStoredValue(std::string key, Value value) {
  values_.insert_or_assign(std::move(key), std::move(value));
}

}  // namespace platform::prefs
