/*
 * Turns a stored value into its type tag, type name and log text, and separately checks strings
 * for well-formed UTF-8. valueText() picks the alternative through typeOf(), then hands numbers to
 * the matching numberText() overload and returns strings unchanged, without validating them.
 * Nothing here keeps state, so calls can come in any order.
 */
#include "platform/prefs/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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
  // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room and ec
  // goes unchecked.
  char buffer[16];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, end);
}

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
// The browser build's libc++ has no to_chars for floats. The same text by its rule: the
// fewest digits that read back as the same float, fixed or scientific, whichever is shorter
// (fixed on a tie).
std::string shortestText(float number) {
  char buffer[64];
  std::string scientific, fixed;
  // Nine significant digits, one before the point and eight after, identify any finite float, so
  // this loop ends with a match.
  for (int digits = 0; digits < 9 && scientific.empty(); ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*e", digits, number);
    if (std::strtof(buffer, nullptr) == number) scientific = buffer;
  }
  for (int digits = 0; digits < 50 && fixed.empty(); ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, number);
    if (std::strtof(buffer, nullptr) == number) fixed = buffer;
  }
  if (scientific.empty()) return fixed;
  // 100 gives "100" against "1e+02" and stays fixed; 100000 gives "100000" against "1e+05" and
  // turns scientific.
  return fixed.empty() || scientific.size() < fixed.size() ? scientific : fixed;
}
#endif

std::string numberText(float number) {
  // to_chars would spell these "nan"/"-nan" depending on the sign bit; one spelling reads
  // better in logs.
  if (std::isnan(number)) return "nan";
  if (std::isinf(number)) return number > 0 ? "inf" : "-inf";
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
  return shortestText(number);
#else
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, end);
#endif
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    int length = 0;
    char32_t least = 0;
    if (c < 0x80) {
      ++p;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      length = 2, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4, least = 0x10000;
    } else {
      return false;
    }
    // Must come before the loop below, which reads p[1] to p[length - 1].
    if (end - p < length) return false;
    // Keeps the lead byte's payload bits: for C3 A9 the mask is 0x1F, leaving 3, and the loop
    // makes (3 << 6) | 0x29 = 0xE9.
    char32_t code = c & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i] & 0x3F);
    }
    // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is refused as overlong.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    p += length;
  }
  return true;
}

std::string valueText(const Value& value) {
  switch (typeOf(value)) {
    case ValueType::Int: return numberText(std::get<std::int32_t>(value));
    case ValueType::Float: return numberText(std::get<float>(value));
    case ValueType::String: return std::get<std::string>(value);
  }
  return {};
}

}  // namespace platform::prefs
