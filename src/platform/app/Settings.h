#pragma once
// Settings shipped with the game (addresses, ids, keys, ad configuration): a JSON file read
// at start-up, with an optional second file whose values replace the shipped ones key by
// key. Nothing secret or environment-specific is written in code.
#include <string>

#include <nlohmann/json.hpp>

namespace platform::app {

class Settings {
 public:
  Settings() = default;
  explicit Settings(nlohmann::json values) : values_(std::move(values)) {}
  // Reads `file`, then merges `overrideFile` over it when given. Throws std::runtime_error
  // naming the file for a missing or malformed one.
  static Settings load(const std::string& file, const std::string& overrideFile = {});
  // The settings a text holds; `source` names it in the error.
  static Settings parse(const std::string& text, const std::string& source);

  // A value by dotted path ("crosspromoHelper.Api"), or the fallback when absent.
  std::string string(const std::string& path, const std::string& fallback = {}) const;
  double number(const std::string& path, double fallback = 0) const;
  bool flag(const std::string& path, bool fallback = false) const;
  const nlohmann::json* find(const std::string& path) const;
  const nlohmann::json& values() const { return values_; }

 private:
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace platform::app
