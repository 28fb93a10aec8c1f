/*
 * Finds where a ray enters a ball, capsule or oriented box by solving for the distance directly.
 * rayPrimitive picks the solver from the shape's type tag and hands it the object's world
 * transform. Each solver turns away a start inside the shape, finds the nearest entry, checks it
 * against the length, and writes the distance and normal on a Hit alone. The direction must be a
 * unit vector, because the round shapes' formulas leave out its squared length and the ray
 * parameter is returned as a distance.
 */
#include "platform/physics/bullet/RayPrimitive.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace platform::physics {
namespace {

// Where a ray from outside a ball first meets it, or a negative number when it does not.
btScalar enterBall(const btVector3& toOrigin, const btVector3& direction, btScalar radius) {
  // Smaller root of t*t + 2*b*t + c = 0. From 5 units away, straight at a ball of radius 1: b =
  // -5, c = 24, h = 1, so t = 4.
  const btScalar b = toOrigin.dot(direction);
  const btScalar c = toOrigin.length2() - radius * radius;
  const btScalar h = b * b - c;
  if (h < 0) return -1;
  return -b - std::sqrt(h);
}

bool accept(btScalar t, btScalar length) { return t >= 0 && t <= length; }

RayAnswer sphere(const btSphereShape& s, const btTransform& pose, const btVector3& origin,
                 const btVector3& direction, btScalar length, RayEntry& entry) {
  const btScalar r = s.getRadius();
  const btVector3 m = origin - pose.getOrigin();
  if (m.length2() <= r * r) return RayAnswer::Miss;
  const btScalar t = enterBall(m, direction, r);
  if (!accept(t, length)) return RayAnswer::Miss;
  entry.distance = t;
  entry.normal = (m + direction * t).normalized();
  return RayAnswer::Hit;
}

RayAnswer capsule(const btCapsuleShape& s, const btTransform& pose, const btVector3& origin,
                  const btVector3& direction, btScalar length, RayEntry& entry) {
  const btScalar r = s.getRadius();
  const btVector3 axis = pose.getBasis().getColumn(s.getUpAxis()) * s.getHalfHeight();
  const btVector3 p = pose.getOrigin() - axis;  // centres of the end balls
  const btVector3 ba = 2 * axis;
  const btScalar baba = ba.length2();
  const btVector3 op = origin - p;
  // From the nearest point of the axis segment to a point given relative to its start.
  const auto offAxis = [&](const btVector3& v) {
    const btScalar along = baba > 0 ? std::clamp(v.dot(ba) / baba, btScalar(0), btScalar(1)) : 0;
    return v - ba * along;
  };
  if (offAxis(op).length2() <= r * r) return RayAnswer::Miss;  // starts inside

  // The ray enters the capsule where it first enters one of its three convex parts: the round side
  // between the end balls, or either ball (the side's flat ends lie in them).
  btScalar best = -1;
  auto consider = [&](btScalar t) {
    if (accept(t, length) && (best < 0 || t < best)) best = t;
  };
  const btScalar bard = ba.dot(direction), baop = ba.dot(op);
  const btScalar a = baba - bard * bard;
  // The equation is scaled by baba, so the axis needs no normalising. A ray nearly parallel to the
  // axis, or an axis of zero length, skips the side rather than divide by a tiny or zero a; the
  // end balls still answer.
  if (a > btScalar(1e-8) * baba) {
    const btScalar b = baba * direction.dot(op) - baop * bard;
    const btScalar c = baba * op.length2() - baop * baop - r * r * baba;
    const btScalar h = b * b - a * c;
    if (h >= 0) {
      // With r = 0.5, ba = (0, 2, 0), op = (3, 1, 0) and direction (-1, 0, 0): a = 4, b = -12, c =
      // 35, h = 4, so t = 2.5. There y = 2, within 0 to baba = 4, so the hit is between the end
      // balls.
      const btScalar t = (-b - std::sqrt(h)) / a;
      const btScalar y = baop + t * bard;
      if (y >= 0 && y <= baba) consider(t);
    }
  }
  consider(enterBall(op, direction, r));
  consider(enterBall(op - ba, direction, r));
  if (best < 0) return RayAnswer::Miss;

  entry.distance = best;
  // The clamp in offAxis makes this perpendicular to the axis on the side and radial from the
  // ball's centre on an end.
  entry.normal = offAxis(op + direction * best).normalized();
  return RayAnswer::Hit;
}

RayAnswer box(const btBoxShape& s, const btTransform& pose, const btVector3& origin,
              const btVector3& direction, btScalar length, RayEntry& entry) {
  const btVector3 e = s.getHalfExtentsWithMargin();
  const btMatrix3x3& basis = pose.getBasis();
  const btVector3 o = (origin - pose.getOrigin()) * basis;  // into the box's frame
  const btVector3 d = direction * basis;
  if (std::abs(o.x()) < e.x() && std::abs(o.y()) < e.y() && std::abs(o.z()) < e.z()) {
    return RayAnswer::Miss;  // starts inside
  }
  // The ray is inside the box while it is between all three pairs of faces: from the latest near
  // crossing to the earliest far one. Half extents 1, origin (-3, 0.5, 0), direction +x: enter =
  // 2, leave = 4, face = 0.
  btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
  int face = -1;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces, the ray never crosses them, and dividing could give 0/0. It
    // misses if it runs outside them; otherwise this axis sets no limit.
    if (std::abs(d[i]) < btScalar(1e-12)) {
      if (std::abs(o[i]) > e[i]) return RayAnswer::Miss;
      continue;
    }
    const btScalar t1 = (-e[i] - o[i]) / d[i], t2 = (e[i] - o[i]) / d[i];
    const btScalar near = std::min(t1, t2), far = std::max(t1, t2);
    if (near > enter) {
      enter = near;
      face = i;
    }
    leave = std::min(leave, far);
  }
  if (face < 0 || enter > leave || !accept(enter, length)) return RayAnswer::Miss;
  btVector3 local(0, 0, 0);
  local[face] = d[face] > 0 ? -1 : 1;
  entry.distance = enter;
  entry.normal = basis * local;
  return RayAnswer::Hit;
}

}  // namespace

RayAnswer rayPrimitive(const btCollisionObject& object, const btVector3& origin,
                       const btVector3& direction, btScalar length, RayEntry& entry) {
  const btCollisionShape* shape = object.getCollisionShape();
  const btTransform& pose = object.getWorldTransform();
  switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      return sphere(*static_cast<const btSphereShape*>(shape), pose, origin, direction, length,
                    entry);
    case CAPSULE_SHAPE_PROXYTYPE:
      return capsule(*static_cast<const btCapsuleShape*>(shape), pose, origin, direction, length,
                     entry);
    case BOX_SHAPE_PROXYTYPE:
      return box(*static_cast<const btBoxShape*>(shape), pose, origin, direction, length, entry);
    default:
      return RayAnswer::NotPrimitive;
  }
}

}  // namespace platform::physics
