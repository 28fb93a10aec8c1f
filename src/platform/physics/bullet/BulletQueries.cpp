// Casts and overlaps of the Bullet world. Every callback filters twice: per Bullet object in
// the broad phase (cheap, and a compound passes if any of its colliders might), then per
// collider when Bullet reports a hit.
#include <algorithm>
#include <cmath>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/bullet/BulletConvert.h"
#include "platform/physics/bullet/BulletWorld.h"
#include "platform/physics/bullet/RayPrimitive.h"

namespace platform::physics {
namespace {

// Far enough for any level; short enough that float precision still places the hit within
// a millimetre.
constexpr float kMaxQueryDistance = 10000.0f;

bool finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Unit direction and usable length of a cast, or false when the cast can find nothing.
bool castRange(const Vec3& origin, const Vec3& direction, float maxDistance, btVector3& unit,
               float& length) {
  if (!finite(origin) || !finite(direction) || !(maxDistance > 0.0f)) return false;
  const float len = glm::length(direction);
  if (!(len > 1e-12f)) return false;
  unit = toBt(direction / len);
  length = std::min(maxDistance, kMaxQueryDistance);
  return true;
}

int childOf(const btCollisionWorld::LocalShapeInfo* info) {
  return info ? info->m_triangleIndex : -1;
}

class ClosestRay final : public btCollisionWorld::RayResultCallback {
 public:
  ClosestRay(const BulletWorld& world, uint32_t mask, bool triggers)
      : world_(world), mask_(mask), triggers_(triggers) {
    // Meshes are one-sided for rays, as in the engines our scenes come from.
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return world_.objectPassesQuery(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                                    mask_, triggers_);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const uint32_t c = world_.colliderAt(r.m_collisionObject, childOf(r.m_localShapeInfo));
    if (c == BulletWorld::kNoSlot || !world_.colliderPassesQuery(c, mask_, triggers_) ||
        r.m_hitFraction >= m_closestHitFraction) {
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = normalInWorldSpace
                 ? r.m_hitNormalLocal
                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }

  uint32_t collider = BulletWorld::kNoSlot;
  btVector3 normal{0, 0, 0};

 private:
  const BulletWorld& world_;
  uint32_t mask_;
  bool triggers_;
};

// The first surface a moving body's centre crosses: anything solid it may touch, met from the
// front.
class MotionRay final : public btCollisionWorld::RayResultCallback {
 public:
  MotionRay(const BulletWorld& world, const btCollisionObject& mover)
      : world_(world), mover_(mover) {
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return other != &mover_ && other->hasContactResponse() && world_.objectsMayTouch(&mover_, other);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace
                 ? r.m_hitNormalLocal
                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }

  btVector3 normal{0, 0, 0};

 private:
  const BulletWorld& world_;
  const btCollisionObject& mover_;
};

// Bullet tests every collider whose box a ray crosses, in the order of its tree, and walks
// the whole tree along the ray however near the first hit is: a line of sight through a
// crowd or across a yard full of crates visits every box along it. This walks the
// broadphase's trees itself, the nearer child first, and leaves out every node that starts
// beyond the nearest hit so far; it finds the same hit after a test or two. (A node's box
// holds every collider under it, so nothing in a farther box can be nearer.) Spheres,
// capsules and boxes are answered in closed form, the rest by Bullet. `Ray` is a callback that
// keeps its nearest hit in m_closestHitFraction.
template <class Ray>
class RayBoxes final {
 public:
  RayBoxes(const btVector3& from, const btVector3& to, Ray& ray)
      : from_(from), to_(to), ray_(ray) {
    const btVector3 dir = to - from;
    length_ = dir.length();
    unit_ = dir / length_;
    for (int i = 0; i < 3; ++i) {
      // Per unit of the ray's fraction, so that entries compare with the nearest hit as they are.
      inverse_[i] = unit_[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / (unit_[i] * length_);
    }
  }
  // Both of our worlds keep their colliders in a btDbvtBroadphase.
  void test(btBroadphaseInterface& broadphase) {
    auto& trees = static_cast<btDbvtBroadphase&>(broadphase);
    size_ = 0;
    for (const btDbvt& set : trees.m_sets) {
      if (set.m_root) push(set.m_root, entry(set.m_root->volume));
    }
    while (size_ > 0) {
      const Node next = stack()[--size_];
      if (next.entry > ray_.m_closestHitFraction) continue;
      if (!next.node->isleaf()) {
        // The farther child goes on the stack first, so the nearer one is walked first.
        const btDbvtNode* a = next.node->childs[0];
        const btDbvtNode* b = next.node->childs[1];
        btScalar ea = entry(a->volume), eb = entry(b->volume);
        if (ea < eb) {
          std::swap(a, b);
          std::swap(ea, eb);
        }
        push(a, ea);
        push(b, eb);
        continue;
      }
      leaf(*static_cast<btBroadphaseProxy*>(next.node->data));
    }
  }

 private:
  struct Node {
    btScalar entry = 0;  // fraction of the ray where it enters the node's box
    const btDbvtNode* node = nullptr;
  };
  static constexpr btScalar kMissed = BT_LARGE_FLOAT;

  // The fraction of the ray where it enters a box (0 when it starts inside), or kMissed.
  btScalar entry(const btVector3& lo, const btVector3& hi) const {
    const btVector3 t1 = (lo - from_) * inverse_, t2 = (hi - from_) * inverse_;
    const btScalar enter = std::max({std::min(t1.x(), t2.x()), std::min(t1.y(), t2.y()),
                                     std::min(t1.z(), t2.z()), btScalar(0)});
    const btScalar leave = std::min({std::max(t1.x(), t2.x()), std::max(t1.y(), t2.y()),
                                     std::max(t1.z(), t2.z()), btScalar(1)});
    return enter <= leave ? enter : kMissed;
  }
  btScalar entry(const btDbvtVolume& v) const { return entry(v.Mins(), v.Maxs()); }

  void push(const btDbvtNode* node, btScalar entry) {
    if (entry > ray_.m_closestHitFraction) return;
    if (size_ == capacity_) {
      // Deeper than the fixed stack: it moves to the heap for the rest of this ray.
      if (spill_.empty()) spill_.assign(fixed_, fixed_ + size_);
      capacity_ *= 2;
      spill_.resize(capacity_);
    }
    stack()[size_++] = {entry, node};
  }
  Node* stack() { return spill_.empty() ? fixed_ : spill_.data(); }

  void leaf(btBroadphaseProxy& proxy) {
    if (!ray_.needsCollision(&proxy)) return;
    // The collider's own box, as tight as the broadphase knows it.
    if (entry(proxy.m_aabbMin, proxy.m_aabbMax) > ray_.m_closestHitFraction) return;
    auto* object = static_cast<btCollisionObject*>(proxy.m_clientObject);
    RayEntry hit;
    switch (rayPrimitive(*object, from_, unit_, length_, hit)) {
      case RayAnswer::Miss:
        return;
      case RayAnswer::Hit: {
        btCollisionWorld::LocalRayResult result(object, nullptr, hit.normal, hit.distance / length_);
        ray_.addSingleResult(result, true);
        return;
      }
      case RayAnswer::NotPrimitive: {
        const btTransform from(btQuaternion::getIdentity(), from_);
        const btTransform to(btQuaternion::getIdentity(), to_);
        btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(),
                                        object->getWorldTransform(), ray_);
        return;
      }
    }
  }

  btVector3 from_, to_, unit_;
  btVector3 inverse_;
  btScalar length_ = 0;
  Ray& ray_;
  // Deep enough for the trees of any of our levels; a deeper one spills to the heap.
  static constexpr int kFixedDepth = 64;
  Node fixed_[kFixedDepth];
  int size_ = 0, capacity_ = kFixedDepth;
  std::vector<Node> spill_;
};

class AllRays final : public btCollisionWorld::RayResultCallback {
 public:
  struct Hit {
    uint32_t collider;
    float fraction;
    btVector3 normal;
  };

  AllRays(const BulletWorld& world, uint32_t mask, bool triggers)
      : world_(world), mask_(mask), triggers_(triggers) {
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return world_.objectPassesQuery(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                                    mask_, triggers_);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const uint32_t c = world_.colliderAt(r.m_collisionObject, childOf(r.m_localShapeInfo));
    if (c != BulletWorld::kNoSlot && world_.colliderPassesQuery(c, mask_, triggers_)) {
      const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() *
                                                   r.m_hitNormalLocal;
      hits.push_back({c, r.m_hitFraction, n});
      m_collisionObject = r.m_collisionObject;
    }
    // Keep the whole ray: every collider along it is wanted.
    return m_closestHitFraction;
  }

  std::vector<Hit> hits;

 private:
  const BulletWorld& world_;
  uint32_t mask_;
  bool triggers_;
};

class ClosestSweep final : public btCollisionWorld::ConvexResultCallback {
 public:
  ClosestSweep(const BulletWorld& world, uint32_t mask, bool triggers)
      : world_(world), mask_(mask), triggers_(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!world_.objectPassesQuery(object, mask_, triggers_)) return false;
    // Set aside for a cast of our own (see SphereOnTerrain).
    if (terrains && object->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
      terrains->push_back(object);
      return false;
    }
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    // A shape that starts inside or against a collider does not hit it.
    if (r.m_hitFraction <= 0.0f || r.m_hitFraction >= m_closestHitFraction) {
      return m_closestHitFraction;
    }
    const uint32_t c = world_.colliderAt(r.m_hitCollisionObject, childOf(r.m_localShapeInfo));
    if (c == BulletWorld::kNoSlot || !world_.colliderPassesQuery(c, mask_, triggers_)) {
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    collider = c;
    point = r.m_hitPointLocal;  // Bullet reports it in world space
    normal = normalInWorldSpace
                 ? r.m_hitNormalLocal
                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }

  uint32_t collider = BulletWorld::kNoSlot;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 0, 0};
  // When set, height fields met on the way are gathered here instead of swept by Bullet.
  mutable std::vector<const btCollisionObject*>* terrains = nullptr;

 private:
  const BulletWorld& world_;
  uint32_t mask_;
  bool triggers_;
};

// A sphere moving along a line against a height field's triangles, answered exactly: where the
// sphere first touches a triangle's face, an edge or a corner. Bullet sweeps a sphere against each
// triangle by conservative advancement, a closest-point search per step of the way, which made
// the player's ground probe (one sphere cast a step) a tenth of a level's instructions; and it
// stops a little short of the touch. A triangle the sphere already touches where the cast starts
// is not met, as in the casts against everything else.
class SphereOnTerrain final : public btTriangleCallback {
 public:
  SphereOnTerrain(const btVector3& from, const btVector3& to, btScalar radius)
      : from_(from), way_(to - from), radius_(radius) {}

  void processTriangle(btVector3* v, int, int) override {
    const btVector3 n = (v[1] - v[0]).cross(v[2] - v[0]);
    const btScalar area = n.length();
    if (area <= SIMD_EPSILON) return;
    if (touches(v)) return;  // already against it where the cast starts
    btVector3 unit = n / area;
    btScalar above = (from_ - v[0]).dot(unit);
    if (above < 0) {
      unit = -unit;
      above = -above;
    }
    const btScalar closing = -way_.dot(unit);
    if (closing > 0 && above >= radius_) {
      const btScalar t = (above - radius_) / closing;
      const btVector3 touch = from_ + way_ * t - unit * radius_;
      if (t < fraction && inside(v, unit, touch)) take(t, touch, unit);
    }
    for (int i = 0; i < 3; ++i) {
      edge(v[i], v[(i + 1) % 3]);
      corner(v[i]);
    }
  }

  btScalar fraction = 1;  // of the way, where the sphere first touches; 1 when it touches nothing
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 0, 0};
  bool hit = false;

 private:
  // The smallest t in [0, fraction) with a t^2 + 2 b t + c = 0, c > 0 (outside at the start).
  bool firstRoot(btScalar a, btScalar b, btScalar c, btScalar& t) const {
    if (a <= SIMD_EPSILON || b >= 0) return false;  // not closing in
    const btScalar disc = b * b - a * c;
    if (disc < 0) return false;
    t = (-b - std::sqrt(disc)) / a;
    return t >= 0 && t < fraction;
  }
  void edge(const btVector3& p, const btVector3& q) {
    const btVector3 axis = q - p;
    const btScalar length = axis.length();
    if (length <= SIMD_EPSILON) return;
    const btVector3 u = axis / length;
    const btVector3 start = from_ - p;
    const btVector3 across0 = start - u * start.dot(u);
    const btVector3 acrossWay = way_ - u * way_.dot(u);
    btScalar t;
    if (!firstRoot(acrossWay.length2(), across0.dot(acrossWay), across0.length2() - radius_ * radius_, t)) return;
    const btVector3 centre = from_ + way_ * t;
    const btScalar along = (centre - p).dot(u);
    if (along < 0 || along > length) return;
    const btVector3 touch = p + u * along;
    take(t, touch, (centre - touch) / radius_);
  }
  void corner(const btVector3& p) {
    const btVector3 start = from_ - p;
    btScalar t;
    if (!firstRoot(way_.length2(), start.dot(way_), start.length2() - radius_ * radius_, t)) return;
    take(t, p, (from_ + way_ * t - p) / radius_);
  }
  void take(btScalar t, const btVector3& touch, const btVector3& n) {
    fraction = t;
    point = touch;
    normal = n;
    hit = true;
  }
  static bool inside(const btVector3* v, const btVector3& unit, const btVector3& p) {
    for (int i = 0; i < 3; ++i) {
      const btVector3& a = v[i];
      const btVector3& b = v[(i + 1) % 3];
      if ((b - a).cross(p - a).dot(unit) < 0) return false;
    }
    return true;
  }
  // Whether the sphere at the start reaches the triangle (face, edge or corner).
  bool touches(const btVector3* v) const {
    const btVector3 n = (v[1] - v[0]).cross(v[2] - v[0]).normalized();
    const btScalar above = (from_ - v[0]).dot(n);
    if (std::abs(above) >= radius_) return false;
    const btVector3 onPlane = from_ - n * above;
    const btVector3 facing = above >= 0 ? n : -n;
    if (inside(v, facing, onPlane)) return true;
    for (int i = 0; i < 3; ++i) {
      const btVector3& a = v[i];
      const btVector3 ab = v[(i + 1) % 3] - a;
      const btScalar s = std::clamp((from_ - a).dot(ab) / ab.length2(), btScalar(0), btScalar(1));
      if ((a + ab * s - from_).length2() < radius_ * radius_) return true;
    }
    return false;
  }

  btVector3 from_, way_;
  btScalar radius_;
};

class OverlapCollector final : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCollector(const BulletWorld& world, const btCollisionObject& query, uint32_t mask,
                   bool triggers)
      : world_(world), query_(query), mask_(mask), triggers_(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return world_.objectPassesQuery(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                                    mask_, triggers_);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    // Bullet also reports near misses within its contact margin.
    if (cp.getDistance() > 0.0f) return 0;
    const bool queryIsA = a->getCollisionObject() == &query_;
    const uint32_t c = world_.colliderAt(
        queryIsA ? b->getCollisionObject() : a->getCollisionObject(), queryIsA ? indexB : indexA);
    if (c != BulletWorld::kNoSlot && world_.colliderPassesQuery(c, mask_, triggers_)) {
      found.push_back(c);
    }
    return 0;
  }

  std::vector<uint32_t> found;

 private:
  const BulletWorld& world_;
  const btCollisionObject& query_;
  uint32_t mask_;
  bool triggers_;
};

// A capsule shape and its pose from the centres of its end spheres.
btTransform capsulePose(const Vec3& point1, const Vec3& point2) {
  const Vec3 axis = point2 - point1;
  const float len = glm::length(axis);
  btQuaternion turn = btQuaternion::getIdentity();
  if (len > 1e-6f) turn = shortestArcQuat(btVector3(0, 1, 0), toBt(axis / len));
  return btTransform(turn, toBt(0.5f * (point1 + point2)));
}

}  // namespace

RaycastHit BulletWorld::makeHit(uint32_t collider, const btVector3& point, const btVector3& normal,
                                float distance) const {
  const ColliderSlot& c = colliders_[collider];
  RaycastHit hit;
  hit.collider = colliderIdOf(collider);
  hit.body = bodyIdOf(c.body);
  hit.point = toGlm(point);
  const float len = normal.length();
  hit.normal = len > 0.0f ? toGlm(normal / len) : Vec3(0.0f);
  hit.distance = distance;
  hit.userValue = c.userValue;
  hit.bodyUserValue = bodies_[c.body].userValue;
  return hit;
}

std::optional<RaycastHit> BulletWorld::raycast(const Vec3& origin, const Vec3& direction,
                                               float maxDistance, uint32_t layerMask,
                                               bool includeTriggers) const {
  btVector3 unit;
  float length;
  if (!castRange(origin, direction, maxDistance, unit, length)) return std::nullopt;
  const btVector3 from = toBt(origin);
  const btVector3 to = from + unit * length;
  ClosestRay ray(*this, layerMask, includeTriggers);
  RayBoxes<ClosestRay> boxes(from, to, ray);
  eachWorld(includeTriggers, [&](btCollisionWorld& w) { boxes.test(*w.getBroadphase()); });
  if (ray.collider == kNoSlot) return std::nullopt;
  const float f = ray.m_closestHitFraction;
  return makeHit(ray.collider, from.lerp(to, f), ray.normal, f * length);
}

bool BulletWorld::motionCrossing(const btCollisionObject& mover, const btVector3& from,
                                 const btVector3& to, btScalar& fraction, btVector3& normal) const {
  MotionRay ray(*this, mover);
  RayBoxes<MotionRay> boxes(from, to, ray);
  boxes.test(*world_->getBroadphase());
  if (!ray.hasHit()) return false;
  fraction = ray.m_closestHitFraction;
  normal = ray.normal;
  return true;
}

std::vector<RaycastHit> BulletWorld::raycastAll(const Vec3& origin, const Vec3& direction,
                                                float maxDistance, uint32_t layerMask,
                                                bool includeTriggers) const {
  btVector3 unit;
  float length;
  if (!castRange(origin, direction, maxDistance, unit, length)) return {};
  const btVector3 from = toBt(origin);
  const btVector3 to = from + unit * length;
  AllRays ray(*this, layerMask, includeTriggers);
  eachWorld(includeTriggers, [&](btCollisionWorld& w) { w.rayTest(from, to, ray); });
  // A mesh may report several of its triangles: each collider counts once, at its nearest.
  auto& hits = ray.hits;
  std::sort(hits.begin(), hits.end(), [](const AllRays::Hit& a, const AllRays::Hit& b) {
    return a.collider != b.collider ? a.collider < b.collider : a.fraction < b.fraction;
  });
  hits.erase(std::unique(hits.begin(), hits.end(),
                         [](const AllRays::Hit& a, const AllRays::Hit& b) {
                           return a.collider == b.collider;
                         }),
             hits.end());
  std::sort(hits.begin(), hits.end(), [](const AllRays::Hit& a, const AllRays::Hit& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider < b.collider;
  });
  std::vector<RaycastHit> out;
  out.reserve(hits.size());
  for (const AllRays::Hit& h : hits) {
    out.push_back(makeHit(h.collider, from.lerp(to, h.fraction), h.normal, h.fraction * length));
  }
  return out;
}

std::optional<RaycastHit> BulletWorld::linecast(const Vec3& from, const Vec3& to,
                                                uint32_t layerMask, bool includeTriggers) const {
  return raycast(from, to - from, glm::length(to - from), layerMask, includeTriggers);
}

std::optional<RaycastHit> BulletWorld::sweep(const btConvexShape& shape, const btTransform& from,
                                             const btTransform& to, float length,
                                             uint32_t layerMask, bool includeTriggers) const {
  ClosestSweep sweep(*this, layerMask, includeTriggers);
  eachWorld(includeTriggers, [&](btCollisionWorld& w) { w.convexSweepTest(&shape, from, to, sweep); });
  if (sweep.collider == kNoSlot) return std::nullopt;
  return makeHit(sweep.collider, sweep.point, sweep.normal, sweep.m_closestHitFraction * length);
}

std::optional<RaycastHit> BulletWorld::sphereCast(const Vec3& origin, float radius,
                                                  const Vec3& direction, float maxDistance,
                                                  uint32_t layerMask, bool includeTriggers) const {
  btVector3 unit;
  float length;
  if (!castRange(origin, direction, maxDistance, unit, length)) return std::nullopt;
  if (!std::isfinite(radius) || radius < 0.0f) {
    throw PhysicsError("physics: sphere cast radius must not be negative");
  }
  if (radius == 0.0f) return raycast(origin, direction, maxDistance, layerMask, includeTriggers);
  const btSphereShape sphere(radius);
  const btTransform from(btQuaternion::getIdentity(), toBt(origin));
  const btTransform to(btQuaternion::getIdentity(), toBt(origin) + unit * length);
  // Bullet sweeps everything but the height fields; they are answered exactly here.
  ClosestSweep sweep(*this, layerMask, includeTriggers);
  std::vector<const btCollisionObject*> terrains;
  sweep.terrains = &terrains;
  eachWorld(includeTriggers, [&](btCollisionWorld& w) { w.convexSweepTest(&sphere, from, to, sweep); });
  for (const btCollisionObject* terrain : terrains) {
    const btTransform& place = terrain->getWorldTransform();
    const btTransform toLocal = place.inverse();
    const btVector3 a = toLocal(from.getOrigin()), b = toLocal(to.getOrigin());
    SphereOnTerrain cast(a, b, radius);
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    const btVector3 grow(radius, radius, radius);
    static_cast<const btConcaveShape*>(terrain->getCollisionShape())->processAllTriangles(&cast, lo - grow, hi + grow);
    if (!cast.hit) continue;
    btCollisionWorld::LocalConvexResult result(terrain, nullptr, place.getBasis() * cast.normal, place(cast.point),
                                               cast.fraction);
    sweep.addSingleResult(result, true);
  }
  if (sweep.collider == kNoSlot) return std::nullopt;
  return makeHit(sweep.collider, sweep.point, sweep.normal, sweep.m_closestHitFraction * length);
}

std::optional<RaycastHit> BulletWorld::capsuleCast(const Vec3& point1, const Vec3& point2,
                                                   float radius, const Vec3& direction,
                                                   float maxDistance, uint32_t layerMask,
                                                   bool includeTriggers) const {
  btVector3 unit;
  float length;
  if (!finite(point2) || !castRange(point1, direction, maxDistance, unit, length)) {
    return std::nullopt;
  }
  if (!std::isfinite(radius) || radius <= 0.0f) {
    throw PhysicsError("physics: capsule cast radius must be positive");
  }
  const btCapsuleShape capsule(radius, glm::length(point2 - point1));
  const btTransform from = capsulePose(point1, point2);
  btTransform to = from;
  to.setOrigin(from.getOrigin() + unit * length);
  return sweep(capsule, from, to, length, layerMask, includeTriggers);
}

std::vector<ColliderId> BulletWorld::overlap(btCollisionShape& shape, const btTransform& where,
                                             uint32_t layerMask, bool includeTriggers) const {
  btCollisionObject query;
  query.setCollisionShape(&shape);
  query.setWorldTransform(where);
  query.setUserIndex(kQueryObject);
  OverlapCollector collector(*this, query, layerMask, includeTriggers);
  eachWorld(includeTriggers, [&](btCollisionWorld& w) { w.contactTest(&query, collector); });
  auto& found = collector.found;
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::vector<ColliderId> out;
  out.reserve(found.size());
  for (uint32_t c : found) out.push_back(colliderIdOf(c));
  return out;
}

std::vector<ColliderId> BulletWorld::overlapSphere(const Vec3& center, float radius,
                                                   uint32_t layerMask, bool includeTriggers) const {
  if (!finite(center) || !std::isfinite(radius) || radius <= 0.0f) {
    throw PhysicsError("physics: overlap sphere needs a finite centre and a positive radius");
  }
  btSphereShape sphere(radius);
  return overlap(sphere, btTransform(btQuaternion::getIdentity(), toBt(center)), layerMask,
                 includeTriggers);
}

std::vector<ColliderId> BulletWorld::overlapCapsule(const Vec3& point1, const Vec3& point2,
                                                    float radius, uint32_t layerMask,
                                                    bool includeTriggers) const {
  if (!finite(point1) || !finite(point2) || !std::isfinite(radius) || radius <= 0.0f) {
    throw PhysicsError("physics: overlap capsule needs finite points and a positive radius");
  }
  btCapsuleShape capsule(radius, glm::length(point2 - point1));
  return overlap(capsule, capsulePose(point1, point2), layerMask, includeTriggers);
}

}  // namespace platform::physics
