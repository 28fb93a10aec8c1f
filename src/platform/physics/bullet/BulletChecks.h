/*
 * Rejects bad arguments by throwing PhysicsError through fail; normalized also returns the pose
 * with its rotation scaled to unit length.
 */
#pragma once
// Private to the Bullet backend: the checks every part of the world makes on what it is given.
#include <cmath>
#include <string>

#include "platform/physics/PhysicsWorld.h"

namespace platform::physics::bullet_checks {

[[noreturn]] inline void fail(const std::string& what) { throw PhysicsError("physics: " + what); }

inline bool finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline void requireFinite(const Vec3& v, const char* what) {
  if (!finite(v)) fail(std::string(what) + " is not a finite vector");
}

inline void requireNonNegative(float v, const char* what) {
  // NaN < 0 is false, so the sign test alone would let NaN through, and +infinity too.
  if (!std::isfinite(v) || v < 0.0f) fail(std::string(what) + " must be a finite number >= 0");
}

inline void requireLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount) {
    fail("layer " + std::to_string(layer) + " is outside 0.." + std::to_string(kLayerCount - 1));
  }
}

inline Pose normalized(const Pose& pose) {
  requireFinite(pose.position, "position");
  const float len =
      glm::length(glm::vec4(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w));
  // One NaN or infinite component makes len non-finite; a zero len would turn the division below
  // into NaN.
  if (!std::isfinite(len) || len < 1e-6f) fail("rotation is not a usable quaternion");
  // A rotation with only w = 2 set has len 2 and comes out with w = 1.
  return {pose.position, pose.rotation / len};
}

}  // namespace platform::physics::bullet_checks
