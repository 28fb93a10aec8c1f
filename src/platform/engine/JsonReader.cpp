#include "platform/engine/JsonReader.h"

#include <fstream>
#include <sstream>

#include "platform/engine/SceneFile.h"

namespace platform {

using nlohmann::json;

namespace {

struct TooDeep {};

}  // namespace

json parseJsonText(const std::string& text, const std::string& source, int maxDepth) {
  const json::parser_callback_t limit = [maxDepth](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= maxDepth)
      throw TooDeep{};
    return true;
  };
  try {
    return json::parse(text, limit, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const TooDeep&) {
    throw SceneError(source + ": nested deeper than " + std::to_string(maxDepth) + " levels");
  } catch (const json::exception& e) {
    // Syntax errors name their line and column; a number too large for a double and the like
    // are refused here too, so that no library exception escapes a load.
    throw SceneError(source + ": not valid JSON: " + e.what());
  }
}

std::string jsonLine(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

json readJsonFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneError(file + ": cannot open the file");
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) throw SceneError(file + ": cannot read the file");
  return parseJsonText(text.str(), file);
}

}  // namespace platform
