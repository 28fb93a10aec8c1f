/*
 * Converts between Euler angles and quaternions and supplies stepping and smoothing helpers,
 * taking and returning angles in degrees. Inputs to asin and acos are clamped, because rounding
 * can push them just past 1 and give NaN.
 */
#include "platform/engine/Math.h"

#include <algorithm>
#include <cmath>

namespace platform::math {

Quat euler(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, up) * glm::angleAxis(r.x, right) * glm::angleAxis(r.z, forward);
}

static float wrap360(float deg) {
  float d = std::fmod(deg, 360.0f);
  if (d < 0) d += 360.0f;
  // Rounding can leave a tiny negative angle at or just under 360; both count as 0.
  if (d >= 359.9999f) d = 0;
  return d;
}

Vec3 eulerAngles(const Quat& q) {
  // For R = Ry * Rx * Rz the forward and up axes give the angles directly.
  const Vec3 f = q * forward;
  const Vec3 u = q * up;
  const Vec3 r = q * right;
  const float pitch = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
  float yaw, roll;
  // Near the poles r.y and u.y both approach 0, so roll cannot be read from them.
  if (std::abs(f.y) < 0.9999f) {
    yaw = std::atan2(f.x, f.z);
    roll = std::atan2(r.y, u.y);
  } else {
    // Looking straight up or down: fold roll into yaw.
    yaw = std::atan2(-r.z, r.x);
    roll = 0;
  }
  return {wrap360(glm::degrees(pitch)), wrap360(glm::degrees(yaw)), wrap360(glm::degrees(roll))};
}

Quat lookRotation(const Vec3& direction, const Vec3& upHint) {
  const float len = glm::length(direction);
  if (len < 1e-6f) return identity();
  const Vec3 f = direction / len;
  Vec3 r = glm::cross(upHint, f);
  // An upHint parallel to the direction gives no right axis, so +Z stands in for it, and +X is the
  // right axis when that fails too.
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = right;
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

Quat angleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

float angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped; otherwise equal
  // rotations could read as 360 degrees apart.
  const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
  return glm::degrees(2.0f * std::acos(d));
}

float angle(const Vec3& a, const Vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-9f || lb < 1e-9f) return 0;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float total = angle(from, to);
  if (total <= 1e-4f) return to;
  // 90 degrees apart with a limit of 30 gives a factor of 1/3.
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / total));
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float wrapAngle(float degrees) {
  float d = std::fmod(degrees + 180.0f, 360.0f);
  // 190 gives 10 here and ends as -170; -180 gives 0, which moves to 360 and ends as 180.
  if (d <= 0) d += 360.0f;
  return d - 180.0f;
}

float deltaAngle(float current, float target) { return wrapAngle(target - current); }

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Stops an overshoot: going from 0 to 10, a result of 10.2 becomes 10 and the velocity 0.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

}  // namespace platform::math
