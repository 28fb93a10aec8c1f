/*
 * Parses a reply into one JSON object and compares the kinds of its values with those a record
 * writes. Problems come back as text for the caller to pass on, not as exceptions.
 */
#include "platform/web/JsonRecord.h"

namespace platform::web::detail {

namespace {

// Objects are accepted before this is called, so null is what remains at the end.
const char* kindOf(const json& value) {
  if (value.is_array()) return "a list";
  if (value.is_string()) return "a string";
  if (value.is_number()) return "a number";
  if (value.is_boolean()) return "a bool";
  return "null";
}

}  // namespace

std::string kindMismatch(const json& model, const json& value) {
  // A null model accepts any value. An integer model accepts any number here, so 1.5 passes on to
  // the field's reader, while "7" is refused.
  const bool same = model.is_number()    ? value.is_number()
                    : model.is_string()  ? value.is_string()
                    : model.is_boolean() ? value.is_boolean()
                    : model.is_array()   ? value.is_array()
                    : model.is_object()  ? value.is_object()
                                         : true;
  if (same) return {};
  const char* wanted = model.is_number_integer() ? "an integer"
                       : model.is_number()       ? "a number"
                       : model.is_string()       ? "a string"
                       : model.is_boolean()      ? "a bool"
                       : model.is_array()        ? "a list"
                                                 : "an object";
  return std::string("expected ") + wanted + ", got " + platform::detail::typeNameOf(value);
}

json parseObject(std::string_view text, std::string& error) {
  // Deeper nesting than a record needs is refused while parsing, so no reply can make the
  // parser or the value's destruction dig arbitrarily deep.
  constexpr int maxDepth = 16;
  // Once set, the flag makes the callback refuse everything that follows.
  bool tooDeep = false;
  const json::parser_callback_t limitDepth = [&](int depth, json::parse_event_t, json&) {
    if (depth > maxDepth) tooDeep = true;
    return !tooDeep;
  };
  json value = json::parse(text.begin(), text.end(), limitDepth, /*allow_exceptions=*/false);
  // Tested first, because a refused parse could otherwise pass for invalid JSON or for a smaller
  // object.
  if (tooDeep) {
    error = "the reply is nested too deeply";
  } else if (value.is_discarded()) {
    error = text.empty() ? "the reply is empty" : "the reply is not valid JSON";
  } else if (!value.is_object()) {
    error = std::string("the reply is ") + kindOf(value) + ", not a JSON object";
  } else {
    return value;
  }
  return nullptr;
}

}  // namespace platform::web::detail
