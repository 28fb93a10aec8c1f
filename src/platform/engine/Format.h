#pragma once
// Number and value texts as the game shows and logs them: a float's shortest round-trip
// text ("0.75", "3", "-1.5E-05"), booleans as "True"/"False", and custom numeric formats
// built from '0' (a digit that is always shown), '#' (a digit shown when significant), '.'
// and literal characters, rounding half away from zero: "00" gives 5 -> "05" and 75.4 -> "75",
// "0.0" gives 3 -> "3.0".
#include <string>
#include <string_view>

namespace platform::format {

std::string number(double value, std::string_view pattern);
std::string text(float value);
std::string text(double value);
std::string text(int value);
std::string text(bool value);

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool validUtf8(std::string_view text);
// `text` as it may be echoed in a message: at most `maxBytes` of it (cut on a character
// boundary), then how much was left out.
std::string excerpt(std::string_view text, std::size_t maxBytes = 200);

}  // namespace platform::format
