#pragma once
// Private to the Bullet backend: conversions between glm and Bullet's math types.
#include <LinearMath/btTransform.h>

#include "platform/physics/PhysicsTypes.h"

namespace platform::physics {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }

inline Vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat toGlm(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline Pose toPose(const btTransform& t) { return {toGlm(t.getOrigin()), toGlm(t.getRotation())}; }

}  // namespace platform::physics
