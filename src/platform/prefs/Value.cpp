#include "platform/prefs/Value.h"

#include <charconv>
#include <cmath>

namespace platform::prefs {

ValueType typeOf(const Value& value) {
  return static_cast<ValueType>(value.index());
}

std::string_view typeName(ValueType type) {
  switch (type) {
    case ValueType::Int: return "int";
    case ValueType::Float: return "float";
    case ValueType::String: return "string";
  }
  return "unknown";
}

namespace {

std::string numberText(std::int32_t number) {
  char buffer[16];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, end);
}

std::string numberText(float number) {
  // to_chars would spell these "nan"/"-nan" depending on the sign bit; one spelling reads
  // better in logs.
  if (std::isnan(number)) return "nan";
  if (std::isinf(number)) return number > 0 ? "inf" : "-inf";
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, end);
}

}  // namespace

std::string valueText(const Value& value) {
  switch (typeOf(value)) {
    case ValueType::Int: return numberText(std::get<std::int32_t>(value));
    case ValueType::Float: return numberText(std::get<float>(value));
    case ValueType::String: return std::get<std::string>(value);
  }
  return {};
}

}  // namespace platform::prefs
