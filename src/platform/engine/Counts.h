#pragma once
// Counts (rounds, kills, hits, rewards, cash): sums and differences held at the ends of the
// int range instead of wrapping. A count can arrive at any int (a scene file, a stored
// setting, the driver's set), so whatever adds to one or takes from one goes through here.
#include <cstdint>
#include <limits>

namespace platform::counts {

constexpr int clampToInt(std::int64_t value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}
constexpr int add(int count, int amount) { return clampToInt(std::int64_t{count} + amount); }
constexpr int sub(int count, int amount) { return clampToInt(std::int64_t{count} - amount); }
constexpr int twice(int count) { return clampToInt(std::int64_t{count} * 2); }

// The position after `at` in a list of `count` (at least one), going round; a position off
// the list, as a scene or a script may give, goes to the first.
constexpr int nextIndex(int at, int count) { return at >= 0 && at < count ? (at + 1) % count : 0; }

}  // namespace platform::counts
