#pragma once
// A JSON reply read into a record (a type with describeRecord): the reply must be one JSON
// object; keys the record does not have are ignored, fields the reply lacks keep their
// defaults, and a field of the wrong type makes the whole reply unreadable. Callable on any
// text.
#include <string>
#include <string_view>

#include "platform/engine/FieldTraits.h"

namespace platform::web {

namespace detail {
// The parsed object, or null with `error` set.
json parseObject(std::string_view text, std::string& error);
// "" when `value` is of the JSON kind of `model` (a field's value as the record writes it:
// a number, a string, a bool, a list or an object); otherwise what is wrong. The readers
// below the record would take "7" for 7, as scene files and scripts may write it; a reply
// from outside must say what it means.
std::string kindMismatch(const json& model, const json& value);
}  // namespace detail

// Fills `out` and returns "" when `text` is such a record; otherwise leaves `out` as it was
// and says why not.
template <platform::detail::Record R>
std::string readJsonRecord(std::string_view text, R& out) {
  std::string error;
  const json object = detail::parseObject(text, error);
  if (!error.empty()) return error;
  R record{};
  PlainContext context;
  for (const auto& field : RecordFields<R>::get().fields) {
    auto it = object.find(field.name);
    if (it == object.end()) continue;
    if (std::string wrong = detail::kindMismatch(field.write(record), *it); !wrong.empty())
      return field.name + ": " + wrong;
    try {
      field.read(record, *it, context);
    } catch (const FieldError& e) {
      return field.name + ": " + e.what();
    }
  }
  out = std::move(record);
  return {};
}

}  // namespace platform::web
