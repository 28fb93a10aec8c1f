#include "platform/engine/Random.h"

namespace platform {

float Random::value() {
  return static_cast<float>(static_cast<double>(gen_()) / static_cast<double>(std::mt19937::max()));
}

int Random::range(int min, int max) {
  if (max <= min) return min;
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
  // Rejection keeps every value equally likely.
  const uint32_t limit = std::mt19937::max() - (std::mt19937::max() % span + 1) % span;
  // For a span of 3 the limit is 4294967294, so the single value above it is drawn again.
  uint32_t r;
  do r = gen_();
  while (r > limit);
  return min + static_cast<int>(r % span);
}

Vec3 Random::insideUnitSphere() {
  for (;;) {
    // x, y and z drawn in that order (a call's arguments may be evaluated in any order).
    const float x = range(-1.0f, 1.0f), y = range(-1.0f, 1.0f), z = range(-1.0f, 1.0f);
    const Vec3 p(x, y, z);
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    const float x = range(-1.0f, 1.0f), y = range(-1.0f, 1.0f);
    const Vec2 p(x, y);
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec3 Random::onUnitSphere() {
  for (;;) {
    Vec3 p = insideUnitSphere();
    const float l = glm::length(p);
    // Dividing by a length near 0 would give no dependable direction.
    if (l > 1e-4f) return p / l;
  }
}

}  // namespace platform
