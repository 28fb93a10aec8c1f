#include "platform/engine/JsonReader.h"

#include "platform/app/InputFiles.h"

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
  std::string text;
  try {
    text = app::readInputFile(file, app::files::kScene);
  } catch (const app::InputFileError& e) {
    throw SceneError(e.what());
  }
  return parseJsonText(text, file);
}

}  // namespace platform
