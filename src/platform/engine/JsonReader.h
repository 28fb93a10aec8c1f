#pragma once
// Every JSON text the game reads (scenes, templates, the build list, settings) goes through
// here: comments allowed, nesting bounded, and every failure one SceneError naming the file
// (and, for a syntax error, the line and column), so no library exception escapes a load.
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// Deep enough for any scene we write (an object level costs two: the object and its
// "children" list), shallow enough that every recursive walk over the value is safe.
inline constexpr int kMaxJsonDepth = 128;

nlohmann::json parseJsonText(const std::string& text, const std::string& source, int maxDepth = kMaxJsonDepth);
nlohmann::json readJsonFile(const std::string& file);

// One line of JSON for output (events, printed answers). Text that is not UTF-8 (a damaged
// stored value, a byte from a script) is written with U+FFFD instead of failing the line.
std::string jsonLine(const nlohmann::json& value);

}  // namespace platform
