#pragma once
#include <cmath>
// Math types shared by the engine and the game: glm underneath, with the engine's
// conventions spelled out once. The world is Y-up; an object's forward is +Z, its right +X.
// A positive yaw (about +Y) turns forward towards right, a positive pitch (about +X) looks
// down; Euler angles are in degrees and compose as yaw * pitch * roll.
#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

namespace math {

inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 up{0, 1, 0};

inline Quat identity() { return Quat(1, 0, 0, 0); }

// Degrees (pitch x, yaw y, roll z) to a rotation applied roll first, then pitch, then yaw.
Quat euler(const Vec3& degrees);
inline Quat euler(float x, float y, float z) { return euler(Vec3(x, y, z)); }
// The inverse of euler(), each angle in [0, 360).
Vec3 eulerAngles(const Quat& q);
// Rotation whose forward is `direction` and whose up is as close to `upHint` as possible.
Quat lookRotation(const Vec3& direction, const Vec3& upHint = up);
Quat angleAxis(float degrees, const Vec3& axis);
// Rotates `from` towards `to` by at most `maxDegrees`.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float angle(const Quat& a, const Quat& b);
// Angle in degrees between two directions, 0..180.
float angle(const Vec3& a, const Vec3& b);

// `next` when it is a finite number, else `previous`: per-frame integrators step with this,
// so no input (a speed of 1e38, a joystick at 1e308) ever leaves an infinity or NaN behind.
inline float finiteOr(float next, float previous) { return std::isfinite(next) ? next : previous; }
inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
inline Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }
float moveTowards(float current, float target, float maxDelta);
float deltaAngle(float current, float target);
// Degrees wrapped into (-180, 180].
float wrapAngle(float degrees);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

}  // namespace math
}  // namespace platform
