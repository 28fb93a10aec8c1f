#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace platform::prefs {

// The three kinds of value a stored key can hold. The order matches the alternatives of
// Value, so a Value's index() is its ValueType.
enum class ValueType : std::uint8_t { Int = 0, Float = 1, String = 2 };

using Value = std::variant<std::int32_t, float, std::string>;

ValueType typeOf(const Value& value);

// "int", "float" or "string": the names used in logs and in the event stream.
std::string_view typeName(ValueType type);

// The value as events and logs show it: decimal for ints, the shortest text that reads back
// to the same float (so 0.1f is "0.1", not "0.100000001"; NaN is "nan", infinities "inf" and
// "-inf"), the string itself for strings.
std::string valueText(const Value& value);

// True for well-formed UTF-8 (no stray or truncated sequences, overlong forms or surrogates):
// the only strings a store hands out, since every reader passes them on as JSON or as text.
bool isValidUtf8(std::string_view text);

}  // namespace platform::prefs
