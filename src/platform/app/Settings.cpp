/*
 * Turns settings text into one JSON object, lays an optional second file over it, and answers
 * look-ups by dotted path. Both files pass through the same parse and object check before they are
 * merged, and the typed getters share one search, giving the fallback when a value is missing or
 * has another JSON type.
 */
#include "platform/app/Settings.h"

#include "platform/app/InputFiles.h"

#include <sstream>
#include <stdexcept>

#include "platform/engine/JsonReader.h"
#include "platform/engine/SceneFile.h"

namespace platform::app {

using nlohmann::json;

static json readFile(const std::string& file) {
  try {
    return Settings::parse(readInputFile(file, files::kSettings), file).values();
  } catch (const InputFileError& e) {
    throw std::runtime_error(e.what());
  }
}

Settings Settings::parse(const std::string& text, const std::string& source) {
  json j = parseJsonText(text, source);
  if (!j.is_object()) throw std::runtime_error(source + ": settings must be a JSON object");
  return Settings(std::move(j));
}

Settings Settings::load(const std::string& file, const std::string& overrideFile) {
  json values = readFile(file);
  // A JSON merge patch: nested objects merge key by key, an array is replaced whole, and a null
  // removes the shipped key, so look-ups then give their fallback.
  if (!overrideFile.empty()) values.merge_patch(readFile(overrideFile));
  return Settings(std::move(values));
}

const json* Settings::find(const std::string& path) const {
  const json* at = &values_;
  std::stringstream in(path);
  for (std::string key; std::getline(in, key, '.');) {
    if (!at->is_object()) return nullptr;
    auto it = at->find(key);
    if (it == at->end()) {
      // Keys may contain dots themselves ("crosspromoHelper.Api" as one key).
      auto whole = values_.find(path);
      // The whole path is tried only as a top-level key: "a.b.c" does not find a key "b.c" inside
      // "a".
      return whole == values_.end() ? nullptr : &*whole;
    }
    at = &*it;
  }
  // An empty path takes no step and yields the root object.
  return at;
}

std::string Settings::string(const std::string& path, const std::string& fallback) const {
  const json* v = find(path);
  return v && v->is_string() ? v->get<std::string>() : fallback;
}

double Settings::number(const std::string& path, double fallback) const {
  const json* v = find(path);
  return v && v->is_number() ? v->get<double>() : fallback;
}

bool Settings::flag(const std::string& path, bool fallback) const {
  const json* v = find(path);
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

}  // namespace platform::app
