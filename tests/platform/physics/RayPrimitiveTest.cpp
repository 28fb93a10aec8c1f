// Rays against spheres, capsules and boxes in closed form: the exact entries, which Bullet's
// convex cast approximates.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "platform/physics/bullet/RayPrimitive.h"

using namespace platform::physics;

namespace {

struct BulletAnswer {
  bool hit = false;
  btScalar distance = 0;
  btVector3 normal{0, 0, 0};
};

BulletAnswer bulletRay(const btCollisionObject& object, const btVector3& from,
                       const btVector3& to) {
  btCollisionWorld::ClosestRayResultCallback ray(from, to);
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to),
                                  const_cast<btCollisionObject*>(&object),
                                  object.getCollisionShape(), object.getWorldTransform(), ray);
  BulletAnswer a;
  a.hit = ray.hasHit();
  a.distance = ray.m_closestHitFraction * (to - from).length();
  a.normal = ray.m_hitNormalWorld;
  return a;
}

// Signed distance from a point to the object's surface: the exact geometry to check against.
btScalar surfaceDistance(const btCollisionObject& object, const btVector3& point) {
  const btVector3 q = object.getWorldTransform().invXform(point);
  const btCollisionShape* shape = object.getCollisionShape();
  if (auto* ball = dynamic_cast<const btSphereShape*>(shape)) return q.length() - ball->getRadius();
  if (auto* capsule = dynamic_cast<const btCapsuleShape*>(shape)) {
    const btScalar y = std::clamp(q.y(), -capsule->getHalfHeight(), capsule->getHalfHeight());
    return (q - btVector3(0, y, 0)).length() - capsule->getRadius();
  }
  const btVector3 e = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
  const btVector3 d = q.absolute() - e;
  const btVector3 outside(std::max<btScalar>(d.x(), 0), std::max<btScalar>(d.y(), 0),
                          std::max<btScalar>(d.z(), 0));
  return outside.length() + std::min<btScalar>(std::max({d.x(), d.y(), d.z()}), 0);
}

// The deepest the ray goes into the object over [0, length], sampled every few millimetres.
btScalar deepest(const btCollisionObject& object, const btVector3& from, const btVector3& direction,
                 btScalar length) {
  btScalar least = BT_LARGE_FLOAT;
  const int steps = 2000;
  for (int i = 0; i <= steps; ++i)
    least = std::min(least, surfaceDistance(object, from + direction * (length * i / steps)));
  return least;
}

TEST(RayPrimitiveTest, FindsTheExactEntryAndAgreesWithBulletsConvexCast) {
  std::vector<std::unique_ptr<btConvexShape>> shapes;
  shapes.push_back(std::make_unique<btSphereShape>(0.3f));
  shapes.push_back(std::make_unique<btCapsuleShape>(0.2f, 0.8f));
  shapes.push_back(std::make_unique<btCapsuleShape>(0.07f, 0.46f));  // a soldier's arm
  shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.2f, 1.5f)));
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  auto vec = [&](float scale) { return btVector3(unit(rng), unit(rng), unit(rng)) * scale; };
  // Bullet's convex cast stops within a few millimetres of the surface, on either side, and its
  // normal is the last direction it searched along, up to a few tens of degrees out on glancing
  // rays.
  constexpr btScalar kBulletSlack = 1e-2f, kExact = 1e-4f;
  int hits = 0, misses = 0;
  for (const auto& shape : shapes) {
    btCollisionObject object;
    object.setCollisionShape(shape.get());
    btVector3 centre;
    btScalar reach;
    shape->getBoundingSphere(centre, reach);
    for (int pose = 0; pose < 20; ++pose) {
      btQuaternion turn(vec(1.0f).normalized(), unit(rng) * SIMD_PI);
      object.setWorldTransform(btTransform(turn, vec(5.0f)));
      for (int i = 0; i < 100; ++i) {
        // From a few metres out towards somewhere in or around the shape, sometimes stopping short.
        const btVector3 target = object.getWorldTransform().getOrigin() + vec(1.2f * reach);
        const btVector3 from =
            target + vec(1.0f).normalized() * (2.0f + 4.0f * std::abs(unit(rng)));
        const btScalar length = (target - from).length() * (i % 4 == 0 ? 0.6f : 1.2f);
        const btVector3 direction = (target - from).normalized();
        SCOPED_TRACE(testing::Message()
                     << "shape " << shape->getName() << " pose " << pose << " ray " << i);
        const BulletAnswer bullet = bulletRay(object, from, from + direction * length);
        RayEntry entry;
        const RayAnswer answer = rayPrimitive(object, from, direction, length, entry);
        ASSERT_NE(answer, RayAnswer::NotPrimitive);
        if (surfaceDistance(object, from) < 0) {
          EXPECT_EQ(answer, RayAnswer::Miss) << "a ray from inside passes out unseen";
          EXPECT_FALSE(bullet.hit);
          continue;
        }
        const btScalar depth = deepest(object, from, direction, length);
        if (answer == RayAnswer::Miss) {
          ++misses;
          EXPECT_GT(depth, -kExact) << "the ray enters the shape";
          if (bullet.hit) {
            EXPECT_LT(depth, kBulletSlack) << "Bullet sees a clear hit";
          }
          continue;
        }
        ++hits;
        EXPECT_NEAR(surfaceDistance(object, from + direction * entry.distance), 0, kExact)
            << "not on the surface";
        EXPECT_GT(deepest(object, from, direction, entry.distance * 0.999f), -kExact)
            << "not the first entry";
        EXPECT_NEAR(entry.normal.length(), 1.0f, 1e-5f);
        // A step out along the normal is a step away from the surface (on an edge, from either
        // face).
        const btVector3 out = from + direction * entry.distance + entry.normal * 1e-2f;
        EXPECT_NEAR(surfaceDistance(object, out), 1e-2f, kExact) << "not the surface's normal";
        EXPECT_GT(entry.normal.dot(-direction), 0.0f) << "the normal faces away from the ray";
        // Bullet's cast is exact enough to compare on round shapes; on a box it can stop well
        // short, miss a ray that goes deep into it, or report an edge's other face.
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) continue;
        if (!bullet.hit) {
          EXPECT_GT(depth, -kBulletSlack) << "a clear hit Bullet does not see";
          continue;
        }
        EXPECT_NEAR(entry.distance, bullet.distance,
                    2 * kBulletSlack / std::max<btScalar>(entry.normal.dot(-direction), 0.2f));
        EXPECT_GT(entry.normal.dot(bullet.normal), 0.8f);
      }
    }
  }
  EXPECT_GT(hits, 500);  // the rays meet the shapes often enough to compare
  EXPECT_GT(misses, 500);
}

TEST(RayPrimitiveTest, RaysFromInsideOrStoppingShortSeeNothing) {
  btSphereShape ball(1.0f);
  btCapsuleShape capsule(0.5f, 2.0f);
  btBoxShape box(btVector3(1, 1, 1));
  for (btConvexShape* shape :
       {static_cast<btConvexShape*>(&ball), static_cast<btConvexShape*>(&capsule),
        static_cast<btConvexShape*>(&box)}) {
    SCOPED_TRACE(shape->getName());
    btCollisionObject object;
    object.setCollisionShape(shape);
    object.setWorldTransform(
        btTransform(btQuaternion(btVector3(0, 0, 1), 0.3f), btVector3(0, 0, 5)));
    RayEntry entry;
    const btVector3 forward(0, 0, 1);
    EXPECT_EQ(rayPrimitive(object, {0, 0, 5}, forward, 100, entry), RayAnswer::Miss)
        << "from the centre";
    EXPECT_EQ(rayPrimitive(object, {0, 0, 0}, forward, 3.5f, entry), RayAnswer::Miss)
        << "stops short";
    EXPECT_EQ(rayPrimitive(object, {0, 0, 0}, -forward, 100, entry), RayAnswer::Miss)
        << "points away";
    ASSERT_EQ(rayPrimitive(object, {0, 0, 0}, forward, 100, entry), RayAnswer::Hit);
    EXPECT_NEAR(entry.normal.z(), -1.0f, 1e-3f);
  }
  btCollisionObject unsupported;
  btCylinderShape cylinder(btVector3(1, 1, 1));
  unsupported.setCollisionShape(&cylinder);
  RayEntry entry;
  EXPECT_EQ(rayPrimitive(unsupported, {0, 0, -5}, {0, 0, 1}, 10, entry), RayAnswer::NotPrimitive);
}

}  // namespace
