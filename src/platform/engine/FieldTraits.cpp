#include "platform/engine/FieldTraits.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "platform/engine/GameObject.h"

namespace platform {

std::string referencePath(const GameObject* object) { return object ? object->path() : std::string(); }


namespace detail {

std::string outOfRange(double value, const Range& r, bool whole) {
  // A float as it reads back (%.9g), an int and the bounds in full.
  char buf[200];
  std::snprintf(buf, sizeof buf, whole ? "%.0f is outside the range %.10g to %.10g" : "%.9g is outside the range %.10g to %.10g",
                value, r.lo, r.hi);
  return buf;
}

// Integers are tested before numbers in general, because is_number() is true for both. Lists and
// objects are named without their content, which keeps error messages short.
std::string typeNameOf(const json& j) {
  if (j.is_null()) return "null";
  if (j.is_boolean()) return "a bool";
  if (j.is_number_integer()) return "an integer " + j.dump();
  if (j.is_number()) return "a number " + j.dump();
  if (j.is_string()) return "a string " + j.dump();
  if (j.is_array()) return "a list";
  return "an object";
}

json floatJson(float f) {
  // Shortest text that reads back as the same float, so 0.1f prints as 0.1. For a normal float
  // that is the shortest round trip in digits, which to_chars finds without the printf and
  // parsing rounds (a field read every frame, as a camera's field of view is, spent most of its
  // time here); below the normal range, where six digits were always written, the rounds stay.
  if (!std::isfinite(f)) return nullptr;
  char buf[32];
#ifdef __cpp_lib_to_chars
  if (f == 0.0f || std::abs(f) >= std::numeric_limits<float>::min()) {
    const char* end = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific).ptr;
    double value = 0.0;
    std::from_chars(buf, end, value);
    return value;
  }
#endif
  // (The browser build's C++ library has no floating-point to_chars: every float goes this way.)
  for (int precision = 6; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(f));
    if (std::strtof(buf, nullptr) == f) break;
  }
  return std::strtod(buf, nullptr);
}

// The whole string must be one number: "1.5 " passes, since trailing space is skipped, but "1.5x"
// does not.
static bool parseNumber(const std::string& s, double& out) {
  std::istringstream in(s);
  in >> out;
  return !in.fail() && (in >> std::ws).eof();
}

// Numbers arrive from scene files and scripts; a field never holds a value its type cannot
// represent (an infinite float, a wrapped int).
float toFloat(const json& j) {
  double d = 0;
  if (j.is_number())
    d = j.get<double>();
  else if (!j.is_string() || !parseNumber(j.get<std::string>(), d))
    throw FieldError("expected a number, got " + typeNameOf(j));
  // Checked as a double, before the cast: 1e39 is finite here but does not fit in a float.
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
    throw FieldError("the number " + j.dump() + " is outside the range of a float");
  return static_cast<float>(d);
}

int toInt(const json& j) {
  double d = 0;
  if (j.is_number_integer()) {
    // Unsigned values are compared unsigned, because 18446744073709551615 read as int64_t would
    // come out as -1 and pass.
    const bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t{std::numeric_limits<int>::max()}
                                             : j.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                                   j.get<int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) throw FieldError("the integer " + j.dump() + " is outside the range of an int");
    return static_cast<int>(j.get<int64_t>());
  }
  if (j.is_number_float())
    d = j.get<double>();
  else if (!j.is_string() || !parseNumber(j.get<std::string>(), d))
    throw FieldError("expected an integer, got " + typeNameOf(j));
  // Accepts 3.0 and "3" but not 3.5. NaN also stops here, as it differs from itself; infinity is
  // left to the range check.
  if (std::floor(d) != d) throw FieldError("expected an integer, got " + typeNameOf(j));
  if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
    throw FieldError("the integer " + j.dump() + " is outside the range of an int");
  return static_cast<int>(d);
}

bool toBool(const json& j) {
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
  }
  if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) return j.get<int64_t>() == 1;
  throw FieldError("expected true or false, got " + typeNameOf(j));
}

Vec3 toVec3(const json& j) {
  if (j.is_array() && j.size() == 3) return {toFloat(j[0]), toFloat(j[1]), toFloat(j[2])};
  if (j.is_string()) {  // "x,y,z", as scripts write it
    const std::string s = j.get<std::string>();
    std::vector<std::string> parts;
    std::stringstream in(s);
    for (std::string p; std::getline(in, p, ',');) parts.push_back(p);
    // The parts are still strings, so toFloat() parses them: "1, 2, 3" works, while the empty part
    // in "1,,3" is refused.
    if (parts.size() == 3) return {toFloat(parts[0]), toFloat(parts[1]), toFloat(parts[2])};
  }
  throw FieldError("expected [x, y, z], got " + typeNameOf(j));
}

Color toColor(const json& j) {
  if (j.is_array() && (j.size() == 3 || j.size() == 4))
    return {toFloat(j[0]), toFloat(j[1]), toFloat(j[2]), j.size() == 4 ? toFloat(j[3]) : 1.0f};
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if (s.size() == 7 || s.size() == 9) {
      if (s[0] == '#') {
        // Reads two hex digits as a channel from 0 to 1: "#ff8000" gives 1, about 0.502 and 0,
        // with alpha 1 as no fourth pair is present.
        auto hex = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
        // std::stoi throws its own exceptions on a pair such as "gg"; swallowing them leads to the
        // FieldError below, the type that callers catch.
        try {
          return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        } catch (const std::exception&) {
        }
      }
    }
  }
  throw FieldError("expected a colour [r, g, b, a] or \"#rrggbb\", got " + typeNameOf(j));
}

}  // namespace detail
}  // namespace platform
