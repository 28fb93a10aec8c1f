#pragma once
// The bounds of what a run may be asked for, from flags and scripts alike. Beyond them a
// request is a typo or an attack, never a test: a frame rate under 1 makes one frame mix
// hours of audio, and a day of game time is more than any level or soak plays at once.
// A run on the virtual clock has one budget for all its requests together: kMaxRunFrames
// frames and kMaxRunSeconds seconds of virtual time (see Engine::runFrames).
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace platform::limits {

inline constexpr double kMinFps = 1;
inline constexpr double kMaxFps = 1000;
inline constexpr double kMaxRunSeconds = 24 * 60 * 60;
inline constexpr double kMaxRunFrames = 1'000'000;
// One `look` turns at most ten whole turns either way.
inline constexpr double kMaxTurnDegrees = 3600;

// A whole decimal number from `text` within [lo, hi], or nothing (NaN, infinities, trailing
// characters and fractions included).
inline std::optional<double> number(const std::string& text, double lo, double hi, bool whole = false) {
  if (text.empty() || text.size() > 64) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v) || v < lo || v > hi) return std::nullopt;
  if (whole && std::floor(v) != v) return std::nullopt;
  return v;
}

}  // namespace platform::limits
