#pragma once
// Seedable random numbers with the ranges the game uses. One per engine, so a seeded run
// repeats exactly.
#include <cstdint>
#include <random>

#include "platform/engine/Math.h"

namespace platform {

class Random {
 public:
  explicit Random(uint32_t seed = 1) : gen_(seed) {}
  void seed(uint32_t s) { gen_.seed(s); }
  // [0, 1], both ends included.
  float value();
  // [min, max], both ends included.
  float range(float min, float max) { return min + (max - min) * value(); }
  // [min, max): the top is excluded; min when the range is empty.
  int range(int min, int max);
  Vec3 insideUnitSphere();
  Vec2 insideUnitCircle();
  Vec3 onUnitSphere();

 private:
  std::mt19937 gen_;
};

}  // namespace platform
