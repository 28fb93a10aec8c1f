#pragma once
// Private to the Bullet backend: a ray against a sphere, capsule or box worked out in closed form.
// Bullet answers a ray against any convex shape by an iterative convex cast, which is general but
// costs as much as dozens of these (a line of sight through a crowd meets many body parts), and is
// approximate: it stops a few millimetres off round shapes and can be far off on a box. These are
// the exact answers for the same shapes (a box's margin lies inside its extents, a sphere or
// capsule is all margin); as with Bullet, a ray that starts inside a shape passes out of it unseen.
#include <LinearMath/btVector3.h>

class btCollisionObject;

namespace platform::physics {

enum class RayAnswer { NotPrimitive, Miss, Hit };

struct RayEntry {
  btScalar distance = 0;      // along the ray from its origin
  btVector3 normal{0, 0, 0};  // world space, unit, facing the ray
};

// `direction` is a unit vector; only entries within `length` count.
RayAnswer rayPrimitive(const btCollisionObject& object, const btVector3& origin,
                       const btVector3& direction, btScalar length, RayEntry& entry);

}  // namespace platform::physics
