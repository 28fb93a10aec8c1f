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

}  // namespace platform::format
