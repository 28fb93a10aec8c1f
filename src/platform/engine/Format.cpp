/*
 * Builds display text for numbers, and checks or shortens UTF-8 text. The custom format splits its
 * pattern at the first dot, rounds the magnitude once, then joins sign, prefix, digits and suffix
 * as strings. The plain float and double texts instead raise the precision until the text parses
 * back to the same value. No state is shared, so calls may come in any order.
 */
#include "platform/engine/Format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace platform::format {

std::string number(double value, std::string_view pattern) {
  const size_t dot = pattern.find('.');
  const std::string_view whole = pattern.substr(0, dot);
  const std::string_view frac = dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
  int minInt = 0, prefixEnd = 0;
  // Literals before the first '0' extend the prefix: "x00" has the prefix "x" and at least two
  // digits, so 5 gives "x05".
  for (size_t i = 0; i < whole.size(); ++i)
    if (whole[i] == '0' || whole[i] == '#') {
      if (whole[i] == '0') ++minInt;
    } else if (minInt == 0) {
      prefixEnd = static_cast<int>(i) + 1;
    }
  int minFrac = 0, maxFrac = 0;
  std::string suffix;
  for (char c : frac) {
    if (c == '0') ++minFrac, ++maxFrac;
    else if (c == '#') ++maxFrac;
    else suffix += c;
  }
  // The scale comes from the most decimals the pattern allows: under "0.0#", 1.256 becomes 125.6,
  // then 126, then 1.26.
  const double scale = std::pow(10.0, maxFrac);
  double rounded = std::round(std::abs(value) * scale) / scale;  // std::round: half away from zero
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", maxFrac, rounded);
  std::string digits = buf;
  std::string intPart = digits.substr(0, digits.find('.'));
  std::string fracPart = maxFrac ? digits.substr(digits.find('.') + 1) : "";
  while (static_cast<int>(fracPart.size()) > minFrac && !fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();
  // With no '0' before the dot a zero whole part disappears: 0.5 under "#.0" gives ".5".
  if (intPart == "0" && minInt == 0) intPart.clear();
  while (static_cast<int>(intPart.size()) < minInt) intPart = "0" + intPart;
  std::string out(pattern.substr(0, prefixEnd));
  // Tested after rounding, so -0.04 under "0.0" gives "0.0" and not "-0.0".
  const bool negative = value < 0 && (rounded != 0);
  if (negative) out = "-" + out;
  out += intPart;
  if (!fracPart.empty()) out += "." + fracPart;
  return out + suffix;
}

std::string text(float value) {
  // NaN never equals itself, so the round-trip test below could not succeed for it.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  // Nine significant digits are enough for every finite float; 0.75 fails at one digit ("0.8") and
  // stops at two.
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
    if (std::strtof(buf, nullptr) == value) break;
  }
  std::string s = buf;
  // Exponents as "E+07" / "E-05", the way the game's logs have always shown them.
  if (auto e = s.find('e'); e != std::string::npos) s[e] = 'E';
  return s;
}

std::string text(double value) {
  char buf[40];
  // A double can need up to 17 significant digits to read back unchanged.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  std::string s = buf;
  if (auto e = s.find('e'); e != std::string::npos) s[e] = 'E';
  return s;
}

std::string text(int value) { return std::to_string(value); }
std::string text(bool value) { return value ? "True" : "False"; }

bool validUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    // The smallest value that needs this many bytes; anything below it is an overlong form, such
    // as C0 80 for zero.
    std::uint32_t value = 0, least = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xe0) == 0xc0) {
      length = 2, value = c & 0x1f, least = 0x80;
    } else if ((c & 0xf0) == 0xe0) {
      length = 3, value = c & 0x0f, least = 0x800;
    } else if ((c & 0xf8) == 0xf0) {
      length = 4, value = c & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto n = static_cast<unsigned char>(text[i + k]);
      if ((n & 0xc0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      value = value << 6 | (n & 0x3f);
    }
    if (value < least || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return false;
    i += length;
  }
  return true;
}

std::string excerpt(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  // Here the text is longer than maxBytes, so text[end] is a valid read. The added note comes on
  // top of the limit.
  std::size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;  // not inside a character
  return std::string(text.substr(0, end)) + "... (" + std::to_string(text.size() - end) + " more bytes)";
}

}  // namespace platform::format
