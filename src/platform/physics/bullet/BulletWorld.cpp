#include "platform/physics/bullet/BulletWorld.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/physics/bullet/BulletBackend.h"
#include "platform/physics/bullet/BulletConvert.h"

namespace platform::physics {
namespace {

// A pair starts touching within 1 mm and stops beyond 2 cm; the gap keeps a body resting on
// the ground from flickering in and out of contact as the solver nudges it.
constexpr float kEnterDistance = 0.001f;
constexpr float kStayDistance = 0.02f;
// Below these speeds (m/s, rad/s) for two seconds a body falls asleep.
constexpr float kLinearSleep = 0.1f;
constexpr float kAngularSleep = 0.1f;
// Inertia per unit mass of a body without solid colliders: a 0.5 m ball.
constexpr float kBareInertia = 0.1f;
// A fast body sweeps a sphere of this share of its thinnest size about its centre of mass.
constexpr float kSweptShare = 0.9f;

[[noreturn]] void fail(const std::string& what) { throw PhysicsError("physics: " + what); }

bool finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void requireFinite(const Vec3& v, const char* what) {
  if (!finite(v)) fail(std::string(what) + " is not a finite vector");
}

void requireNonNegative(float v, const char* what) {
  if (!std::isfinite(v) || v < 0.0f) fail(std::string(what) + " must be a finite number >= 0");
}

void requireLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount) {
    fail("layer " + std::to_string(layer) + " is outside 0.." + std::to_string(kLayerCount - 1));
  }
}

Pose normalized(const Pose& pose) {
  requireFinite(pose.position, "position");
  const float len =
      glm::length(glm::vec4(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w));
  if (!std::isfinite(len) || len < 1e-6f) fail("rotation is not a usable quaternion");
  return {pose.position, pose.rotation / len};
}

// The angular velocity that turns `from` into `to` in dt, the short way round.
Vec3 turnRate(const Quat& from, const Quat& to, float dt) {
  Quat turn = to * glm::inverse(from);
  if (turn.w < 0.0f) turn = -turn;
  const float angle = 2.0f * std::acos(std::min(1.0f, turn.w));
  if (angle < 1e-6f) return Vec3(0.0f);
  return glm::normalize(Vec3(turn.x, turn.y, turn.z)) * (angle / dt);
}

ContactEventType exitOf(bool trigger) {
  return trigger ? ContactEventType::TriggerExit : ContactEventType::CollisionExit;
}

ContactEventType enterOf(bool trigger) {
  return trigger ? ContactEventType::TriggerEnter : ContactEventType::CollisionEnter;
}

}  // namespace

std::unique_ptr<PhysicsWorld> createBulletWorld(const WorldSettings& settings) {
  return std::make_unique<BulletWorld>(settings);
}

// Bullet asks this for every new pair of overlapping bounding boxes; a pair it rejects never
// reaches the narrow phase, so filtering costs nothing per step.
class BulletWorld::PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const BulletWorld& world) : world_(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    return world_.objectsMayTouch(static_cast<const btCollisionObject*>(a->m_clientObject),
                                  static_cast<const btCollisionObject*>(b->m_clientObject));
  }

 private:
  const BulletWorld& world_;
};

// The first thing a fast body's sweep meets on its way: anything solid it may touch, met
// from the front (a surface it slides along or leaves is no obstacle).
class MotionSweep final : public btCollisionWorld::ConvexResultCallback {
 public:
  MotionSweep(const BulletWorld& world, const btCollisionObject& mover, const btVector3& motion)
      : world_(world), mover_(mover), motion_(motion) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return other != &mover_ && other->hasContactResponse() && world_.objectsMayTouch(&mover_, other);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    const btVector3 normal =
        normalInWorldSpace ? r.m_hitNormalLocal
                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (normal.dot(motion_) >= 0.0f) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }

 private:
  const BulletWorld& world_;
  const btCollisionObject& mover_;
  btVector3 motion_;
};

// The aside world only answers queries and holds its triggers' boxes: it makes no pairs.
class NoPairs final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy*, btBroadphaseProxy*) const override { return false; }
};

// The contact points of one aside trigger with one other object.
class AsidePoints final : public btCollisionWorld::ContactResultCallback {
 public:
  AsidePoints(const btCollisionObject& trigger, std::function<void(int, const btManifoldPoint&, bool)> add)
      : trigger_(trigger), add_(std::move(add)) {}
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper*, int, int indexB) override {
    const bool triggerIsA = a->getCollisionObject() == &trigger_;
    add_(triggerIsA ? indexB : indexA, cp, triggerIsA);
    return 0;
  }

 private:
  const btCollisionObject& trigger_;
  std::function<void(int, const btManifoldPoint&, bool)> add_;
};

BulletWorld::BulletWorld(const WorldSettings& settings) : gravity_(settings.gravity) {
  requireFinite(gravity_, "gravity");
  layerMatrix_.fill(kAllLayers);
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  filter_ = std::make_unique<PairFilter>(*this);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  // Static scenery keeps its boxes; we refresh them ourselves when code moves it.
  world_->setForceUpdateAllAabbs(false);
  world_->setGravity(toBt(gravity_));
  asideBroadphase_ = std::make_unique<btDbvtBroadphase>();
  noPairs_ = std::make_unique<NoPairs>();
  asideBroadphase_->getOverlappingPairCache()->setOverlapFilterCallback(noPairs_.get());
  aside_ = std::make_unique<btCollisionWorld>(dispatcher_.get(), asideBroadphase_.get(), config_.get());
  aside_->setForceUpdateAllAabbs(false);
}

BulletWorld::~BulletWorld() {
  for (BodySlot& b : bodies_) destroyRigid(b);
  for (ColliderSlot& c : colliders_) destroyObject(c);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(nullptr);
  asideBroadphase_->getOverlappingPairCache()->setOverlapFilterCallback(nullptr);
}

// --- Slots ---------------------------------------------------------------------------------

uint32_t BulletWorld::bodySlot(BodyId id) const {
  if (!isValid(id)) fail("stale or unknown " + describe(id));
  return id.index;
}

uint32_t BulletWorld::colliderSlot(ColliderId id) const {
  if (!isValid(id)) fail("stale or unknown " + describe(id));
  return id.index;
}

bool BulletWorld::isValid(BodyId id) const {
  return id.index < bodies_.size() && bodies_[id.index].alive &&
         bodies_[id.index].generation == id.generation;
}

bool BulletWorld::isValid(ColliderId id) const {
  return id.index < colliders_.size() && colliders_[id.index].alive &&
         colliders_[id.index].generation == id.generation;
}

uint64_t BulletWorld::pairKey(uint32_t a, uint32_t b) {
  const uint32_t lo = std::min(a, b);
  const uint32_t hi = std::max(a, b);
  return (static_cast<uint64_t>(lo) << 32) | hi;
}

bool BulletWorld::effectiveEnabled(const ColliderSlot& c) const {
  return c.enabled && bodies_[c.body].enabled;
}

bool BulletWorld::inCompound(const ColliderSlot& c) const {
  return effectiveEnabled(c) && !c.trigger && bodies_[c.body].type == BodyType::Dynamic;
}

// --- Filtering -----------------------------------------------------------------------------

bool BulletWorld::pairAllowed(uint32_t a, uint32_t b) const {
  const ColliderSlot& ca = colliders_[a];
  const ColliderSlot& cb = colliders_[b];
  if (ca.body == cb.body) return false;
  if ((layerMatrix_[ca.layer] & layerBit(cb.layer)) == 0) return false;
  if ((ca.filterGroup & cb.filterMask) == 0 || (cb.filterGroup & ca.filterMask) == 0) return false;
  const BodyType ta = bodies_[ca.body].type;
  const BodyType tb = bodies_[cb.body].type;
  if (ca.trigger || cb.trigger) {
    if (ta == BodyType::Static && tb == BodyType::Static) return false;
  } else if (ta != BodyType::Dynamic && tb != BodyType::Dynamic) {
    return false;
  }
  return ignored_.empty() || !ignored_.contains(pairKey(a, b));
}

bool BulletWorld::objectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const {
  auto anyCollider = [this](const btCollisionObject* o, auto&& test) {
    const uint32_t slot = static_cast<uint32_t>(o->getUserIndex2());
    if (o->getUserIndex() == kColliderObject) return test(slot);
    if (o->getUserIndex() == kCompoundObject) {
      for (uint32_t c : bodies_[slot].children) {
        if (test(c)) return true;
      }
    }
    return false;
  };
  return anyCollider(a, [&](uint32_t ca) {
    return anyCollider(b, [&](uint32_t cb) { return pairAllowed(ca, cb); });
  });
}

uint32_t BulletWorld::colliderAt(const btCollisionObject* object, int childIndex) const {
  const uint32_t slot = static_cast<uint32_t>(object->getUserIndex2());
  if (object->getUserIndex() == kColliderObject) return slot;
  if (object->getUserIndex() == kCompoundObject) {
    const auto& children = bodies_[slot].children;
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < children.size()) {
      return children[static_cast<size_t>(childIndex)];
    }
  }
  return kNoSlot;
}

bool BulletWorld::colliderPassesQuery(uint32_t collider, uint32_t layerMask,
                                      bool includeTriggers) const {
  const ColliderSlot& c = colliders_[collider];
  return (layerMask & layerBit(c.layer)) != 0 && (includeTriggers || !c.trigger);
}

bool BulletWorld::objectPassesQuery(const btCollisionObject* object, uint32_t layerMask,
                                    bool includeTriggers) const {
  const uint32_t slot = static_cast<uint32_t>(object->getUserIndex2());
  if (object->getUserIndex() == kColliderObject) {
    return colliderPassesQuery(slot, layerMask, includeTriggers);
  }
  if (object->getUserIndex() == kCompoundObject) {
    for (uint32_t c : bodies_[slot].children) {
      if (colliderPassesQuery(c, layerMask, includeTriggers)) return true;
    }
  }
  return false;
}

void BulletWorld::setLayerCollision(int layerA, int layerB, bool collide) {
  requireLayer(layerA);
  requireLayer(layerB);
  if (layersCollide(layerA, layerB) == collide) return;
  if (collide) {
    layerMatrix_[layerA] |= layerBit(layerB);
    layerMatrix_[layerB] |= layerBit(layerA);
  } else {
    layerMatrix_[layerA] &= ~layerBit(layerB);
    layerMatrix_[layerB] &= ~layerBit(layerA);
  }
  // Pairs are judged when they first overlap: every object must be judged again.
  for (ColliderSlot& c : colliders_) {
    if (c.object) readd(c.object.get());
  }
  for (BodySlot& b : bodies_) {
    if (b.rigid) readd(b.rigid.get());
  }
}

bool BulletWorld::layersCollide(int layerA, int layerB) const {
  requireLayer(layerA);
  requireLayer(layerB);
  return (layerMatrix_[layerA] & layerBit(layerB)) != 0;
}

void BulletWorld::ignoreCollision(ColliderId a, ColliderId b, bool ignore) {
  const uint32_t sa = colliderSlot(a);
  const uint32_t sb = colliderSlot(b);
  if (sa == sb) return;
  const uint64_t key = pairKey(sa, sb);
  if (ignore ? !ignored_.insert(key).second : ignored_.erase(key) == 0) return;
  refilterCollider(sa);
}

bool BulletWorld::isIgnoringCollision(ColliderId a, ColliderId b) const {
  return ignored_.contains(pairKey(colliderSlot(a), colliderSlot(b)));
}

void BulletWorld::readd(btCollisionObject* object) {
  // What rested on it may now fall, and what it rested on may now let it go.
  wakeAround(*object);
  if (btRigidBody* rigid = btRigidBody::upcast(object)) {
    world_->removeRigidBody(rigid);
    world_->addRigidBody(rigid, 1, -1);
  } else {
    btCollisionWorld& w = object->getUserIndex() == kColliderObject
                              ? worldOf(colliders_[static_cast<uint32_t>(object->getUserIndex2())])
                              : *world_;
    w.removeCollisionObject(object);
    w.addCollisionObject(object, 1, -1);
  }
}

// Bullet leaves sleeping bodies hanging in the air when their support goes away. Resting
// kinematic bodies near scenery that moves or appears wake too, so that their triggers and
// the scenery's meet.
void BulletWorld::wakeAround(const btCollisionObject& object, bool dynamicToo) {
  struct Waker final : btBroadphaseAabbCallback {
    Waker(BulletWorld& world, bool dynamicToo) : world(world), dynamicToo(dynamicToo) {}
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (!o->isStaticOrKinematicObject()) {
        if (dynamicToo) o->activate(true);
      } else if (o->isKinematicObject() && o->getUserIndex() == kColliderObject) {
        BodySlot& b = world.bodies_[world.colliders_[static_cast<uint32_t>(o->getUserIndex2())].body];
        if (b.type == BodyType::Kinematic) world.wake(b);
      }
      return true;
    }
    BulletWorld& world;
    bool dynamicToo;
  } waker(*this, dynamicToo);
  btVector3 lo;
  btVector3 hi;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  const btVector3 margin(0.05f, 0.05f, 0.05f);
  broadphase_->aabbTest(lo - margin, hi + margin, waker);
  if (dynamicToo && !object.isStaticOrKinematicObject()) const_cast<btCollisionObject&>(object).activate(true);
}

void BulletWorld::refilterCollider(uint32_t collider) {
  ColliderSlot& c = colliders_[collider];
  if (c.object) {
    readd(c.object.get());
  } else if (c.childIndex >= 0) {
    readd(bodies_[c.body].rigid.get());
  }
}

// --- Keeping Bullet in step ----------------------------------------------------------------

btTransform BulletWorld::bodyTransform(const BodySlot& b) const {
  if (b.rigid) return b.rigid->getWorldTransform() * b.principal.inverse();
  return toBt(b.pose);
}

btTransform BulletWorld::colliderTransform(const BodySlot& b, const ColliderSlot& c) const {
  return bodyTransform(b) * toBt(c.localPose) * c.shape->offset();
}

void BulletWorld::createObject(uint32_t collider) {
  ColliderSlot& c = colliders_[collider];
  BodySlot& b = bodies_[c.body];
  // Kinematic bodies' colliders and dynamic bodies' triggers are moved by us; Bullet must
  // keep checking them every step.
  const bool moving = b.type != BodyType::Static;
  btRigidBody* rigid = nullptr;
  if (b.type == BodyType::Kinematic && !c.trigger) {
    // A kinematic rigid body: Bullet derives its velocity from our moves, so dynamic bodies
    // it runs into are pushed properly.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c.shape->shape());
    auto body = std::make_unique<btRigidBody>(info);
    rigid = body.get();
    c.object = std::move(body);
  } else {
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape->shape());
  }
  btCollisionObject& o = *c.object;
  int flags = o.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  flags |= moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  const btTransform t = colliderTransform(b, c);
  o.setWorldTransform(t);
  o.setInterpolationWorldTransform(t);
  o.setFriction(c.friction);
  o.setRestitution(c.restitution);
  o.setUserIndex(kColliderObject);
  o.setUserIndex2(static_cast<int>(collider));
  c.aside = !rigid && meetsOnlyFew(c);
  if (rigid) {
    world_->addRigidBody(rigid, 1, -1);
  } else {
    worldOf(c).addCollisionObject(&o, 1, -1);
  }
  if (c.aside) asideSlots_.push_back(collider);
  o.forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  if (b.type == BodyType::Static) wakeAround(o, false);
  // A new object wakes its body's others, so that they sleep and wake together.
  if (b.type == BodyType::Kinematic) wake(b);
}

void BulletWorld::destroyObject(ColliderSlot& c) {
  if (!c.object) return;
  if (c.aside) {
    aside_->removeCollisionObject(c.object.get());
    std::erase(asideSlots_, static_cast<uint32_t>(&c - colliders_.data()));
    c.aside = false;
  } else {
    wakeAround(*c.object);
    world_->removeCollisionObject(c.object.get());
  }
  c.object.reset();
}

void BulletWorld::destroyRigid(BodySlot& b) {
  if (!b.rigid) return;
  b.pose = toPose(bodyTransform(b));
  b.velocity = toGlm(b.rigid->getLinearVelocity());
  b.angularVelocity = toGlm(b.rigid->getAngularVelocity());
  wakeAround(*b.rigid);
  world_->removeRigidBody(b.rigid.get());
  b.rigid.reset();
  b.compound.reset();
  for (uint32_t c : b.children) colliders_[c].childIndex = -1;
  b.children.clear();
  b.principal.setIdentity();
}

void BulletWorld::rebuildRigid(uint32_t body) {
  BodySlot& b = bodies_[body];
  destroyRigid(b);
  if (b.type != BodyType::Dynamic || !b.enabled) return;

  b.compound = std::make_unique<btCompoundShape>(false);
  std::vector<btScalar> masses;
  float volume = 0.0f;
  for (uint32_t slot : b.colliders) {
    ColliderSlot& c = colliders_[slot];
    if (!inCompound(c)) continue;
    c.childIndex = static_cast<int>(b.children.size());
    b.children.push_back(slot);
    b.compound->addChildShape(toBt(c.localPose) * c.shape->offset(), c.shape->shape());
    masses.push_back(c.shape->volume());
    volume += c.shape->volume();
  }

  // Mass spreads over the colliders by volume; the rigid body sits at the centre of mass,
  // turned to the principal axes of inertia.
  btVector3 unitInertia(kBareInertia, kBareInertia, kBareInertia);
  b.principal.setIdentity();
  if (volume > 0.0f) {
    for (btScalar& m : masses) m /= volume;
    b.compound->calculatePrincipalAxisTransform(masses.data(), b.principal, unitInertia);
    const btTransform toPrincipal = b.principal.inverse();
    for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
      b.compound->updateChildTransform(i, toPrincipal * b.compound->getChildTransform(i), false);
    }
    b.compound->recalculateLocalAabb();
  }
  unitInertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));
  b.unitInertia = unitInertia;

  btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.compound.get(),
                                                unitInertia * b.mass);
  info.m_linearDamping = 0.0f;  // drag is ours, applied the way engines define it
  info.m_angularDamping = 0.0f;
  info.m_linearSleepingThreshold = kLinearSleep;
  info.m_angularSleepingThreshold = kAngularSleep;
  if (!b.children.empty()) {
    const ColliderSlot& first = colliders_[b.children.front()];
    info.m_friction = first.friction;
    info.m_restitution = first.restitution;
  }
  b.rigid = std::make_unique<btRigidBody>(info);
  btRigidBody& r = *b.rigid;
  const btTransform t = toBt(b.pose) * b.principal;
  r.setWorldTransform(t);
  r.setInterpolationWorldTransform(t);
  r.setLinearVelocity(toBt(b.velocity));
  r.setAngularVelocity(toBt(b.angularVelocity));
  r.setInterpolationLinearVelocity(toBt(b.velocity));
  r.setInterpolationAngularVelocity(toBt(b.angularVelocity));
  r.setUserIndex(kCompoundObject);
  r.setUserIndex2(static_cast<int>(body));
  r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  applyDynamicSettings(b);
  world_->addRigidBody(&r, 1, -1);
}

void BulletWorld::applyDynamicSettings(BodySlot& b) {
  if (!b.rigid) return;
  btRigidBody& r = *b.rigid;
  r.setGravity(b.useGravity ? toBt(gravity_) : btVector3(0, 0, 0));
  r.setAngularFactor(b.freezeRotation ? 0.0f : 1.0f);
  if (b.freezeRotation) r.setAngularVelocity(btVector3(0, 0, 0));
  // Continuous collision against tunnelling: a body that moves more than half its thinnest
  // size in a step is swept instead of teleported.
  float inner = 0.0f;
  for (uint32_t c : b.children) {
    const float r = colliders_[c].shape->innerRadius();
    inner = inner == 0.0f ? r : std::min(inner, r);
  }
  r.setCcdMotionThreshold(0.5f * inner);
  r.setCcdSweptSphereRadius(kSweptShare * inner);
}

// Bullet sweeps only bodies of one convex shape, and ours are compounds, so the sweep against
// tunnelling is ours: after the step, a body whose centre moved more than its threshold
// sweeps a sphere a little smaller than itself from where it was to where it got, and stops
// where that sphere first meets something it can touch. Its velocity is left alone, so the
// next step's contact bounces or stops it. Without this a grenade goes straight through the
// terrain, which is a surface of no thickness.
void BulletWorld::sweepFastMotion(BodySlot& b) {
  btRigidBody& r = *b.rigid;
  const float threshold = r.getCcdMotionThreshold();
  if (threshold <= 0.0f) return;
  const btTransform to = r.getWorldTransform();
  const btVector3 from = toBt(b.stepCenter);
  const btVector3 motion = to.getOrigin() - from;
  if (motion.length2() <= threshold * threshold) return;
  btSphereShape probe(r.getCcdSweptSphereRadius());
  btTransform start = to;
  start.setOrigin(from);
  MotionSweep sweep(*this, r, motion);
  world_->convexSweepTest(&probe, start, to, sweep);
  if (!sweep.hasHit()) return;
  btTransform stop = to;
  stop.setOrigin(from.lerp(to.getOrigin(), sweep.m_closestHitFraction));
  r.setWorldTransform(stop);
  r.setInterpolationWorldTransform(stop);
}

void BulletWorld::refreshCollider(uint32_t collider) {
  ColliderSlot& c = colliders_[collider];
  const bool wasChild = c.childIndex >= 0;
  destroyObject(c);
  const bool wantChild = c.alive && inCompound(c);
  if (wasChild || wantChild) rebuildRigid(c.body);
  if (c.alive && effectiveEnabled(c) && !inCompound(c)) createObject(collider);
}

void BulletWorld::refreshBody(uint32_t body) {
  BodySlot& b = bodies_[body];
  for (uint32_t c : b.colliders) destroyObject(colliders_[c]);
  rebuildRigid(body);
  for (uint32_t c : b.colliders) {
    const ColliderSlot& slot = colliders_[c];
    if (effectiveEnabled(slot) && !inCompound(slot)) createObject(c);
  }
}

void BulletWorld::setResting(BodySlot& b, bool resting) {
  if (b.resting == resting) return;
  b.resting = resting;
  for (uint32_t slot : b.colliders) {
    ColliderSlot& c = colliders_[slot];
    if (!c.object) continue;
    // A body that stood still through a step has no speed to push anything with.
    if (auto* rigid = btRigidBody::upcast(c.object.get()); rigid && resting) {
      rigid->setLinearVelocity(btVector3(0, 0, 0));
      rigid->setAngularVelocity(btVector3(0, 0, 0));
    }
    c.object->forceActivationState(resting ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
  }
}

void BulletWorld::wake(BodySlot& b) {
  b.placed = true;
  setResting(b, false);
}

void BulletWorld::placeObjects(BodySlot& b, bool teleport) {
  if (b.type == BodyType::Kinematic) wake(b);
  if (b.rigid) {
    const btTransform t = toBt(b.pose) * b.principal;
    b.rigid->setWorldTransform(t);
    if (teleport) b.rigid->setInterpolationWorldTransform(t);
    b.rigid->activate(true);
    world_->updateSingleAabb(b.rigid.get());
  }
  for (uint32_t slot : b.colliders) {
    ColliderSlot& c = colliders_[slot];
    if (!c.object) continue;
    const btTransform t = colliderTransform(b, c);
    // Scenery moved by code: whatever slept on it or where it lands must notice.
    if (b.type == BodyType::Static) wakeAround(*c.object);
    c.object->setWorldTransform(t);
    if (teleport) c.object->setInterpolationWorldTransform(t);
    updateAabb(c);
    if (b.type == BodyType::Static) wakeAround(*c.object);
  }
}

// --- World ---------------------------------------------------------------------------------

void BulletWorld::setGravity(const Vec3& gravity) {
  requireFinite(gravity, "gravity");
  gravity_ = gravity;
  world_->setGravity(toBt(gravity));
  for (BodySlot& b : bodies_) {
    if (b.rigid && b.useGravity) {
      b.rigid->setGravity(toBt(gravity));
      b.rigid->activate(true);
    }
  }
}

void BulletWorld::step(float dt) {
  if (!std::isfinite(dt) || dt <= 0.0f) {
    fail("step needs a positive, finite time step (got " + std::to_string(dt) + ")");
  }
  events_.clear();
  events_.swap(pendingExits_);
  moved_.clear();

  // Before the step: drag the way engines define it, the spin limit, and the velocities
  // that impact reports will quote.
  std::vector<uint32_t> awake;
  for (uint32_t i = 0; i < bodies_.size(); ++i) {
    BodySlot& b = bodies_[i];
    if (!b.alive) continue;
    if (b.type == BodyType::Kinematic) {
      setResting(b, !b.placed);
      b.placed = false;
      b.velocity = (b.pose.position - b.previousPose.position) / dt;
      b.angularVelocity = turnRate(b.previousPose.rotation, b.pose.rotation, dt);
      b.stepVelocity = b.velocity;
      b.stepAngularVelocity = b.angularVelocity;
      b.stepCenter = b.pose.position;
      continue;
    }
    if (!b.rigid) continue;
    btRigidBody& r = *b.rigid;
    if (r.isActive()) {
      awake.push_back(i);
      r.setLinearVelocity(r.getLinearVelocity() / (1.0f + dt * b.drag));
      btVector3 w = r.getAngularVelocity() / (1.0f + dt * b.angularDrag);
      w += toBt(b.pendingAngularAcceleration) * dt * r.getAngularFactor();
      if (w.length() > b.maxAngularVelocity) w *= b.maxAngularVelocity / w.length();
      r.setAngularVelocity(w);
    }
    b.pendingAngularAcceleration = Vec3(0.0f);
    b.stepVelocity = toGlm(r.getLinearVelocity());
    b.stepAngularVelocity = toGlm(r.getAngularVelocity());
    b.stepCenter = toGlm(r.getCenterOfMassPosition());
  }

  world_->stepSimulation(dt, 0, dt);

  // After: the spin limit again (the solver may have spun bodies up), triggers riding on
  // dynamic bodies follow them, and queries see the new boxes at once.
  size_t nextAwake = 0;
  for (uint32_t i = 0; i < bodies_.size(); ++i) {
    BodySlot& b = bodies_[i];
    if (!b.alive) continue;
    if (b.type == BodyType::Kinematic) {
      b.previousPose = b.pose;
      continue;
    }
    if (!b.rigid) continue;
    btRigidBody& r = *b.rigid;
    const bool wasAwake = nextAwake < awake.size() && awake[nextAwake] == i;
    if (wasAwake) ++nextAwake;
    if (!wasAwake && !r.isActive()) continue;
    const btVector3 w = r.getAngularVelocity();
    if (w.length() > b.maxAngularVelocity)
      r.setAngularVelocity(w * (b.maxAngularVelocity / w.length()));
    if (wasAwake) sweepFastMotion(b);
    world_->updateSingleAabb(&r);
    for (uint32_t slot : b.colliders) {
      ColliderSlot& c = colliders_[slot];
      if (!c.object) continue;
      c.object->setWorldTransform(colliderTransform(b, c));
      updateAabb(c);
    }
    moved_.push_back(bodyIdOf(i));
  }

  collectContacts();
}

// --- Contacts ------------------------------------------------------------------------------

Vec3 BulletWorld::stepVelocityAt(uint32_t body, const Vec3& point) const {
  const BodySlot& b = bodies_[body];
  return b.stepVelocity + glm::cross(b.stepAngularVelocity, point - b.stepCenter);
}

ContactEvent BulletWorld::makeEvent(ContactEventType type, uint32_t lo, uint32_t hi, bool trigger,
                                    const Candidate* contact) const {
  uint32_t first = lo;
  uint32_t second = hi;
  if (trigger && !colliders_[lo].trigger) std::swap(first, second);
  const ColliderSlot& a = colliders_[first];
  const ColliderSlot& b = colliders_[second];
  ContactEvent e;
  e.type = type;
  e.collider = colliderIdOf(first);
  e.other = colliderIdOf(second);
  e.body = bodyIdOf(a.body);
  e.otherBody = bodyIdOf(b.body);
  e.userValue = a.userValue;
  e.otherUserValue = b.userValue;
  if (contact && !trigger) {
    e.point = contact->point;
    e.normal = contact->normal;
    e.relativeVelocity = stepVelocityAt(a.body, e.point) - stepVelocityAt(b.body, e.point);
  }
  return e;
}

void BulletWorld::endContactsOf(uint32_t collider) {
  auto involved = [collider](const Touch& t) { return t.lo == collider || t.hi == collider; };
  for (const Touch& t : touching_) {
    if (involved(t))
      pendingExits_.push_back(makeEvent(exitOf(t.trigger), t.lo, t.hi, t.trigger, nullptr));
  }
  std::erase_if(touching_, involved);
}

// Bullet skips pairs in which nothing is awake: a body asleep in a static volume stays in it.
bool BulletWorld::dormant(const Touch& t) const {
  auto awake = [this](uint32_t slot) {
    const ColliderSlot& c = colliders_[slot];
    const btCollisionObject* o = c.object ? c.object.get() : bodies_[c.body].rigid.get();
    return o && o->isActive();
  };
  return !awake(t.lo) && !awake(t.hi);
}

// Aside triggers meet only colliders of a few groups: test each against those directly.
void BulletWorld::collectAsideContacts() {
  if (asideSlots_.empty()) return;
  std::vector<uint32_t> few;
  for (uint32_t i = 0; i < colliders_.size(); ++i) {
    const ColliderSlot& c = colliders_[i];
    if (c.alive && (c.filterGroup & ~1u) != 0 && effectiveEnabled(c)) few.push_back(i);
  }
  for (uint32_t t : asideSlots_) {
    const ColliderSlot& trigger = colliders_[t];
    btVector3 tlo, thi;
    trigger.object->getCollisionShape()->getAabb(trigger.object->getWorldTransform(), tlo, thi);
    for (uint32_t other : few) {
      if ((colliders_[other].filterGroup & trigger.filterMask) == 0 || !pairAllowed(t, other)) continue;
      const ColliderSlot& o = colliders_[other];
      btCollisionObject* object = o.object ? o.object.get() : bodies_[o.body].rigid.get();
      if (!object) continue;
      btVector3 lo, hi;
      object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
      const btVector3 reach(kStayDistance, kStayDistance, kStayDistance);
      if (!TestAabbAgainstAabb2(tlo - reach, thi + reach, lo, hi)) continue;
      AsidePoints points(*trigger.object, [&](int index, const btManifoldPoint& cp, bool triggerIsA) {
        if (colliderAt(object, index) != other) return;  // another child of the same compound
        Candidate c;
        c.lo = std::min(t, other);
        c.hi = std::max(t, other);
        c.distance = cp.getDistance();
        c.point = 0.5f * (toGlm(cp.getPositionWorldOnA()) + toGlm(cp.getPositionWorldOnB()));
        const Vec3 normal = toGlm(cp.m_normalWorldOnB);  // from B towards A
        const uint32_t a = triggerIsA ? t : other;
        c.normal = a == c.lo ? normal : -normal;
        candidates_.push_back(c);
      });
      points.m_closestDistanceThreshold = kStayDistance;
      aside_->contactPairTest(trigger.object.get(), object, points);
    }
  }
}

void BulletWorld::collectContacts() {
  // Every contact point of the step, as (collider, collider) pairs in a fixed order.
  candidates_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& cp = m->getContactPoint(p);
      const uint32_t a = colliderAt(m->getBody0(), cp.m_index0);
      const uint32_t b = colliderAt(m->getBody1(), cp.m_index1);
      if (a == kNoSlot || b == kNoSlot || !pairAllowed(a, b)) continue;
      Candidate c;
      c.lo = std::min(a, b);
      c.hi = std::max(a, b);
      c.distance = cp.getDistance();
      c.point = 0.5f * (toGlm(cp.getPositionWorldOnA()) + toGlm(cp.getPositionWorldOnB()));
      // Bullet's normal points from body 1 towards body 0.
      const Vec3 normal = toGlm(cp.m_normalWorldOnB);
      c.normal = a == c.lo ? normal : -normal;
      candidates_.push_back(c);
    }
    // Nothing pushes a trigger's visitor back out, so Bullet would keep the points of its
    // way in long after they stopped being true. Start each step from what it finds afresh.
    if (!m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse()) {
      m->clearManifold();
    }
  }
  collectAsideContacts();
  std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& x, const Candidate& y) {
    if (x.lo != y.lo) return x.lo < y.lo;
    if (x.hi != y.hi) return x.hi < y.hi;
    return x.distance < y.distance;
  });

  // Merge with the pairs that touched after the last step. Exits go out before enters, so
  // something passing from one volume into the next leaves the first one first.
  std::vector<Touch> touching;
  std::vector<ContactEvent> enters;
  auto before = [](const Touch& t, uint32_t lo, uint32_t hi) {
    return t.lo < lo || (t.lo == lo && t.hi < hi);
  };
  size_t old = 0;
  for (size_t i = 0; i < candidates_.size();) {
    const Candidate& deepest = candidates_[i];
    size_t next = i + 1;
    while (next < candidates_.size() && candidates_[next].lo == deepest.lo &&
           candidates_[next].hi == deepest.hi) {
      ++next;
    }
    while (old < touching_.size() && before(touching_[old], deepest.lo, deepest.hi)) {
      const Touch& t = touching_[old++];
      if (dormant(t)) {
        touching.push_back(t);
      } else {
        events_.push_back(makeEvent(exitOf(t.trigger), t.lo, t.hi, t.trigger, nullptr));
      }
    }
    const bool trigger = colliders_[deepest.lo].trigger || colliders_[deepest.hi].trigger;
    const Touch* was =
        old < touching_.size() && touching_[old].lo == deepest.lo && touching_[old].hi == deepest.hi
            ? &touching_[old++]
            : nullptr;
    const float reach = was && was->trigger == trigger ? kStayDistance : kEnterDistance;
    if (was && (was->trigger != trigger || deepest.distance > reach)) {
      events_.push_back(makeEvent(exitOf(was->trigger), was->lo, was->hi, was->trigger, nullptr));
      was = nullptr;
    }
    if (deepest.distance <= reach) {
      if (!was) {
        enters.push_back(makeEvent(enterOf(trigger), deepest.lo, deepest.hi, trigger, &deepest));
      }
      touching.push_back({deepest.lo, deepest.hi, trigger});
    }
    i = next;
  }
  for (; old < touching_.size(); ++old) {
    const Touch& t = touching_[old];
    if (dormant(t)) {
      touching.push_back(t);
    } else {
      events_.push_back(makeEvent(exitOf(t.trigger), t.lo, t.hi, t.trigger, nullptr));
    }
  }
  touching_ = std::move(touching);
  events_.insert(events_.end(), enters.begin(), enters.end());
}

// --- Bodies --------------------------------------------------------------------------------

BodyId BulletWorld::createBody(const BodyDesc& desc) {
  const Pose pose = normalized(desc.pose);
  if (!std::isfinite(desc.mass) || desc.mass <= 0.0f) fail("mass must be positive");
  requireNonNegative(desc.drag, "drag");
  requireNonNegative(desc.angularDrag, "angular drag");
  requireNonNegative(desc.maxAngularVelocity, "max angular velocity");
  requireFinite(desc.velocity, "velocity");
  requireFinite(desc.angularVelocity, "angular velocity");

  uint32_t slot;
  if (!freeBodies_.empty()) {
    slot = freeBodies_.back();
    freeBodies_.pop_back();
  } else {
    slot = static_cast<uint32_t>(bodies_.size());
    bodies_.emplace_back();
  }
  BodySlot& b = bodies_[slot];
  b.alive = true;
  b.type = desc.type;
  b.enabled = true;
  b.pose = pose;
  b.previousPose = pose;
  b.mass = desc.mass;
  b.useGravity = desc.useGravity;
  b.drag = desc.drag;
  b.angularDrag = desc.angularDrag;
  b.maxAngularVelocity = desc.maxAngularVelocity;
  b.freezeRotation = desc.freezeRotation;
  b.userValue = desc.userValue;
  b.velocity = desc.type == BodyType::Dynamic ? desc.velocity : Vec3(0.0f);
  b.angularVelocity =
      desc.type == BodyType::Dynamic && !desc.freezeRotation ? desc.angularVelocity : Vec3(0.0f);
  b.pendingAngularAcceleration = Vec3(0.0f);
  b.stepVelocity = b.stepAngularVelocity = Vec3(0.0f);
  b.stepCenter = pose.position;
  rebuildRigid(slot);
  return bodyIdOf(slot);
}

bool BulletWorld::destroyBody(BodyId id) {
  if (!isValid(id)) return false;
  BodySlot& b = bodies_[id.index];
  for (uint32_t c : b.colliders) endContactsOf(c);
  const std::vector<uint32_t> owned = std::move(b.colliders);
  b.colliders.clear();
  destroyRigid(b);
  for (uint32_t slot : owned) {
    ColliderSlot& c = colliders_[slot];
    destroyObject(c);
    std::erase_if(ignored_, [slot](uint64_t key) {
      return static_cast<uint32_t>(key >> 32) == slot || static_cast<uint32_t>(key) == slot;
    });
    c.alive = false;
    c.shape.reset();
    ++c.generation;
    freeColliders_.push_back(slot);
  }
  b.alive = false;
  ++b.generation;
  freeBodies_.push_back(id.index);
  return true;
}

std::vector<ColliderId> BulletWorld::colliders(BodyId id) const {
  std::vector<ColliderId> out;
  for (uint32_t c : bodies_[bodySlot(id)].colliders) out.push_back(colliderIdOf(c));
  return out;
}

BodyType BulletWorld::bodyType(BodyId id) const { return bodies_[bodySlot(id)].type; }

void BulletWorld::setBodyType(BodyId id, BodyType type) {
  const uint32_t slot = bodySlot(id);
  BodySlot& b = bodies_[slot];
  if (b.type == type) return;
  if (type == BodyType::Dynamic) {
    for (uint32_t c : b.colliders) {
      if (colliders_[c].shape->isConcave() && !colliders_[c].trigger) {
        fail("a body with a solid mesh or height-field collider cannot be dynamic");
      }
    }
  }
  destroyRigid(b);
  b.type = type;
  // A body changing kind starts from rest where it stands.
  b.velocity = b.angularVelocity = Vec3(0.0f);
  b.previousPose = b.pose;
  refreshBody(slot);
}

void BulletWorld::setBodyEnabled(BodyId id, bool enabled) {
  const uint32_t slot = bodySlot(id);
  BodySlot& b = bodies_[slot];
  if (b.enabled == enabled) return;
  if (!enabled) {
    for (uint32_t c : b.colliders) endContactsOf(c);
    destroyRigid(b);
  }
  b.enabled = enabled;
  b.previousPose = b.pose;
  refreshBody(slot);
}

bool BulletWorld::isEnabled(BodyId id) const { return bodies_[bodySlot(id)].enabled; }

Pose BulletWorld::pose(BodyId id) const {
  const BodySlot& b = bodies_[bodySlot(id)];
  if (!b.rigid) return b.pose;
  Pose p = toPose(bodyTransform(b));
  p.rotation = glm::normalize(p.rotation);
  return p;
}

void BulletWorld::setPose(BodyId id, const Pose& pose) {
  BodySlot& b = bodies_[bodySlot(id)];
  b.pose = normalized(pose);
  b.previousPose = b.pose;
  placeObjects(b, true);
}

void BulletWorld::movePose(BodyId id, const Pose& pose) {
  BodySlot& b = bodies_[bodySlot(id)];
  if (b.type != BodyType::Kinematic) {
    setPose(id, pose);
    return;
  }
  b.pose = normalized(pose);
  placeObjects(b, false);
}

float BulletWorld::mass(BodyId id) const { return bodies_[bodySlot(id)].mass; }

void BulletWorld::setMass(BodyId id, float mass) {
  BodySlot& b = bodies_[bodySlot(id)];
  if (!std::isfinite(mass) || mass <= 0.0f) fail("mass must be positive");
  b.mass = mass;
  if (b.rigid) {
    b.rigid->setMassProps(mass, b.unitInertia * mass);
    b.rigid->updateInertiaTensor();
    b.rigid->activate(true);
  }
}

bool BulletWorld::useGravity(BodyId id) const { return bodies_[bodySlot(id)].useGravity; }

void BulletWorld::setUseGravity(BodyId id, bool use) {
  BodySlot& b = bodies_[bodySlot(id)];
  b.useGravity = use;
  if (b.rigid) {
    applyDynamicSettings(b);
    b.rigid->activate(true);
  }
}

float BulletWorld::drag(BodyId id) const { return bodies_[bodySlot(id)].drag; }

void BulletWorld::setDrag(BodyId id, float drag) {
  requireNonNegative(drag, "drag");
  bodies_[bodySlot(id)].drag = drag;
}

float BulletWorld::angularDrag(BodyId id) const { return bodies_[bodySlot(id)].angularDrag; }

void BulletWorld::setAngularDrag(BodyId id, float drag) {
  requireNonNegative(drag, "angular drag");
  bodies_[bodySlot(id)].angularDrag = drag;
}

float BulletWorld::maxAngularVelocity(BodyId id) const {
  return bodies_[bodySlot(id)].maxAngularVelocity;
}

void BulletWorld::setMaxAngularVelocity(BodyId id, float radiansPerSecond) {
  requireNonNegative(radiansPerSecond, "max angular velocity");
  bodies_[bodySlot(id)].maxAngularVelocity = radiansPerSecond;
}

bool BulletWorld::freezeRotation(BodyId id) const { return bodies_[bodySlot(id)].freezeRotation; }

void BulletWorld::setFreezeRotation(BodyId id, bool freeze) {
  BodySlot& b = bodies_[bodySlot(id)];
  b.freezeRotation = freeze;
  if (freeze) b.angularVelocity = Vec3(0.0f);
  applyDynamicSettings(b);
}

uint64_t BulletWorld::userValue(BodyId id) const { return bodies_[bodySlot(id)].userValue; }

void BulletWorld::setUserValue(BodyId id, uint64_t value) {
  bodies_[bodySlot(id)].userValue = value;
}

Vec3 BulletWorld::velocity(BodyId id) const {
  const BodySlot& b = bodies_[bodySlot(id)];
  if (b.rigid) return toGlm(b.rigid->getLinearVelocity());
  return b.type == BodyType::Static ? Vec3(0.0f) : b.velocity;
}

void BulletWorld::setVelocity(BodyId id, const Vec3& velocity) {
  BodySlot& b = bodies_[bodySlot(id)];
  requireFinite(velocity, "velocity");
  if (b.type != BodyType::Dynamic) return;
  if (b.rigid) {
    b.rigid->setLinearVelocity(toBt(velocity));
    b.rigid->activate(true);
  } else {
    b.velocity = velocity;
  }
}

Vec3 BulletWorld::angularVelocity(BodyId id) const {
  const BodySlot& b = bodies_[bodySlot(id)];
  if (b.rigid) return toGlm(b.rigid->getAngularVelocity());
  return b.type == BodyType::Static ? Vec3(0.0f) : b.angularVelocity;
}

void BulletWorld::setAngularVelocity(BodyId id, const Vec3& radiansPerSecond) {
  BodySlot& b = bodies_[bodySlot(id)];
  requireFinite(radiansPerSecond, "angular velocity");
  if (b.type != BodyType::Dynamic || b.freezeRotation) return;
  if (b.rigid) {
    b.rigid->setAngularVelocity(toBt(radiansPerSecond));
    b.rigid->activate(true);
  } else {
    b.angularVelocity = radiansPerSecond;
  }
}

void BulletWorld::addForce(BodyId id, const Vec3& force, ForceMode mode) {
  BodySlot& b = bodies_[bodySlot(id)];
  requireFinite(force, "force");
  if (!b.rigid) return;
  btRigidBody& r = *b.rigid;
  switch (mode) {
    case ForceMode::Force:
      r.applyCentralForce(toBt(force));
      break;
    case ForceMode::Acceleration:
      r.applyCentralForce(toBt(force) * b.mass);
      break;
    case ForceMode::Impulse:
      r.applyCentralImpulse(toBt(force));
      break;
    case ForceMode::VelocityChange:
      r.applyCentralImpulse(toBt(force) * b.mass);
      break;
  }
  r.activate(true);
}

void BulletWorld::addForceAtPosition(BodyId id, const Vec3& force, const Vec3& worldPoint,
                                     ForceMode mode) {
  BodySlot& b = bodies_[bodySlot(id)];
  requireFinite(force, "force");
  requireFinite(worldPoint, "force position");
  if (!b.rigid) return;
  btRigidBody& r = *b.rigid;
  const btVector3 arm = toBt(worldPoint) - r.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      r.applyForce(toBt(force), arm);
      break;
    case ForceMode::Acceleration:
      r.applyForce(toBt(force) * b.mass, arm);
      break;
    case ForceMode::Impulse:
      r.applyImpulse(toBt(force), arm);
      break;
    case ForceMode::VelocityChange:
      r.applyImpulse(toBt(force) * b.mass, arm);
      break;
  }
  r.activate(true);
}

void BulletWorld::addTorque(BodyId id, const Vec3& torque, ForceMode mode) {
  BodySlot& b = bodies_[bodySlot(id)];
  requireFinite(torque, "torque");
  if (!b.rigid) return;
  btRigidBody& r = *b.rigid;
  switch (mode) {
    case ForceMode::Force:
      r.applyTorque(toBt(torque));
      break;
    case ForceMode::Impulse:
      r.applyTorqueImpulse(toBt(torque));
      break;
    // Spin changes that ignore the body's inertia, as engines define them.
    case ForceMode::Acceleration:
      b.pendingAngularAcceleration += torque;
      break;
    case ForceMode::VelocityChange:
      r.setAngularVelocity(r.getAngularVelocity() + toBt(torque) * r.getAngularFactor());
      break;
  }
  r.activate(true);
}

void BulletWorld::addRelativeTorque(BodyId id, const Vec3& torque, ForceMode mode) {
  addTorque(id, pose(id).rotation * torque, mode);
}

Vec3 BulletWorld::centerOfMass(BodyId id) const {
  const BodySlot& b = bodies_[bodySlot(id)];
  if (b.rigid) return toGlm(b.rigid->getCenterOfMassPosition());
  return b.pose.position;
}

bool BulletWorld::isSleeping(BodyId id) const {
  const BodySlot& b = bodies_[bodySlot(id)];
  return b.rigid && !b.rigid->isActive();
}

void BulletWorld::wakeUp(BodyId id) {
  BodySlot& b = bodies_[bodySlot(id)];
  if (b.rigid) b.rigid->activate(true);
}

void BulletWorld::sleep(BodyId id) {
  BodySlot& b = bodies_[bodySlot(id)];
  if (!b.rigid) return;
  b.rigid->setLinearVelocity(btVector3(0, 0, 0));
  b.rigid->setAngularVelocity(btVector3(0, 0, 0));
  b.rigid->setActivationState(ISLAND_SLEEPING);
}

// --- Colliders -----------------------------------------------------------------------------

ColliderId BulletWorld::createCollider(BodyId body, const ColliderDesc& desc) {
  const uint32_t bslot = bodySlot(body);
  requireLayer(desc.layer);
  requireNonNegative(desc.friction, "friction");
  requireNonNegative(desc.restitution, "restitution");
  const Pose local = normalized(desc.localPose);
  auto shape = std::make_unique<BulletShape>(desc.shape);
  if (shape->isConcave() && !desc.isTrigger && bodies_[bslot].type == BodyType::Dynamic) {
    fail("mesh and height-field colliders cannot be solid on a dynamic body");
  }

  uint32_t slot;
  if (!freeColliders_.empty()) {
    slot = freeColliders_.back();
    freeColliders_.pop_back();
  } else {
    slot = static_cast<uint32_t>(colliders_.size());
    colliders_.emplace_back();
  }
  ColliderSlot& c = colliders_[slot];
  c.alive = true;
  c.body = bslot;
  c.shape = std::move(shape);
  c.localPose = local;
  c.trigger = desc.isTrigger;
  c.layer = desc.layer;
  c.enabled = desc.enabled;
  c.friction = desc.friction;
  c.restitution = desc.restitution;
  c.userValue = desc.userValue;
  c.filterGroup = desc.filterGroup;
  c.filterMask = desc.filterMask;
  c.childIndex = -1;
  bodies_[bslot].colliders.push_back(slot);
  refreshCollider(slot);
  return colliderIdOf(slot);
}

bool BulletWorld::destroyCollider(ColliderId id) {
  if (!isValid(id)) return false;
  const uint32_t slot = id.index;
  ColliderSlot& c = colliders_[slot];
  endContactsOf(slot);
  std::erase(bodies_[c.body].colliders, slot);
  c.alive = false;
  refreshCollider(slot);
  std::erase_if(ignored_, [slot](uint64_t key) {
    return static_cast<uint32_t>(key >> 32) == slot || static_cast<uint32_t>(key) == slot;
  });
  c.shape.reset();
  ++c.generation;
  freeColliders_.push_back(slot);
  return true;
}

BodyId BulletWorld::body(ColliderId id) const {
  return bodyIdOf(colliders_[colliderSlot(id)].body);
}

void BulletWorld::attachCollider(ColliderId id, BodyId to, const Pose& localPose) {
  const uint32_t slot = colliderSlot(id);
  const uint32_t target = bodySlot(to);
  const Pose local = normalized(localPose);
  ColliderSlot& c = colliders_[slot];
  if (c.shape->isConcave() && !c.trigger && bodies_[target].type == BodyType::Dynamic) {
    fail("mesh and height-field colliders cannot be solid on a dynamic body");
  }
  const uint32_t from = c.body;
  const bool wasChild = c.childIndex >= 0;
  destroyObject(c);
  std::erase(bodies_[from].colliders, slot);
  if (wasChild) rebuildRigid(from);
  c.body = target;
  c.localPose = local;
  bodies_[target].colliders.push_back(slot);
  refreshCollider(slot);
}

Pose BulletWorld::localPose(ColliderId id) const { return colliders_[colliderSlot(id)].localPose; }

void BulletWorld::setLocalPose(ColliderId id, const Pose& localPose) {
  const uint32_t slot = colliderSlot(id);
  ColliderSlot& c = colliders_[slot];
  c.localPose = normalized(localPose);
  if (c.childIndex >= 0) {
    rebuildRigid(c.body);  // the centre of mass moves with it
  } else if (c.object) {
    const btTransform t = colliderTransform(bodies_[c.body], c);
    c.object->setWorldTransform(t);
    c.object->setInterpolationWorldTransform(t);
    updateAabb(c);
  }
}

Pose BulletWorld::worldPose(ColliderId id) const {
  const ColliderSlot& c = colliders_[colliderSlot(id)];
  Pose p = toPose(bodyTransform(bodies_[c.body]) * toBt(c.localPose));
  p.rotation = glm::normalize(p.rotation);
  return p;
}

Bounds BulletWorld::bounds(ColliderId id) const {
  const ColliderSlot& c = colliders_[colliderSlot(id)];
  btVector3 lo;
  btVector3 hi;
  c.shape->shape()->getAabb(colliderTransform(bodies_[c.body], c), lo, hi);
  return {toGlm(lo), toGlm(hi)};
}

const Shape& BulletWorld::shape(ColliderId id) const {
  return colliders_[colliderSlot(id)].shape->source();
}

void BulletWorld::setShape(ColliderId id, const Shape& shape) {
  const uint32_t slot = colliderSlot(id);
  auto fresh = std::make_unique<BulletShape>(shape);
  ColliderSlot& c = colliders_[slot];
  BodySlot& b = bodies_[c.body];
  if (fresh->isConcave() && !c.trigger && b.type == BodyType::Dynamic) {
    fail("mesh and height-field colliders cannot be solid on a dynamic body");
  }
  // Bullet objects point at the old shape: take them down before it goes.
  destroyObject(c);
  if (c.childIndex >= 0) destroyRigid(b);
  c.shape = std::move(fresh);
  refreshCollider(slot);
}

bool BulletWorld::isTrigger(ColliderId id) const { return colliders_[colliderSlot(id)].trigger; }

void BulletWorld::setTrigger(ColliderId id, bool trigger) {
  const uint32_t slot = colliderSlot(id);
  ColliderSlot& c = colliders_[slot];
  if (c.trigger == trigger) return;
  if (!trigger && c.shape->isConcave() && bodies_[c.body].type == BodyType::Dynamic) {
    fail("mesh and height-field colliders cannot be solid on a dynamic body");
  }
  // Its contacts change kind: the next step reports the old kind's exits and the new enters.
  c.trigger = trigger;
  refreshCollider(slot);
}

int BulletWorld::layer(ColliderId id) const { return colliders_[colliderSlot(id)].layer; }

void BulletWorld::setLayer(ColliderId id, int layer) {
  const uint32_t slot = colliderSlot(id);
  requireLayer(layer);
  if (colliders_[slot].layer == layer) return;
  colliders_[slot].layer = layer;
  refilterCollider(slot);
}

bool BulletWorld::isEnabled(ColliderId id) const { return colliders_[colliderSlot(id)].enabled; }

void BulletWorld::setEnabled(ColliderId id, bool enabled) {
  const uint32_t slot = colliderSlot(id);
  if (colliders_[slot].enabled == enabled) return;
  if (!enabled) endContactsOf(slot);
  colliders_[slot].enabled = enabled;
  refreshCollider(slot);
}

uint64_t BulletWorld::userValue(ColliderId id) const {
  return colliders_[colliderSlot(id)].userValue;
}

void BulletWorld::setUserValue(ColliderId id, uint64_t value) {
  colliders_[colliderSlot(id)].userValue = value;
}

void BulletWorld::setFilter(ColliderId id, uint32_t group, uint32_t mask) {
  const uint32_t slot = colliderSlot(id);
  ColliderSlot& c = colliders_[slot];
  if (c.filterGroup == group && c.filterMask == mask) return;
  const bool wasAside = meetsOnlyFew(c);
  c.filterGroup = group;
  c.filterMask = mask;
  if (meetsOnlyFew(c) != wasAside) {
    refreshCollider(slot);  // into or out of the aside world
  } else {
    refilterCollider(slot);
  }
}

uint32_t BulletWorld::filterGroup(ColliderId id) const { return colliders_[colliderSlot(id)].filterGroup; }

uint32_t BulletWorld::filterMask(ColliderId id) const { return colliders_[colliderSlot(id)].filterMask; }

void BulletWorld::setMaterial(ColliderId id, float friction, float restitution) {
  const uint32_t slot = colliderSlot(id);
  requireNonNegative(friction, "friction");
  requireNonNegative(restitution, "restitution");
  ColliderSlot& c = colliders_[slot];
  c.friction = friction;
  c.restitution = restitution;
  if (c.object) {
    c.object->setFriction(friction);
    c.object->setRestitution(restitution);
  } else if (c.childIndex == 0) {
    bodies_[c.body].rigid->setFriction(friction);
    bodies_[c.body].rigid->setRestitution(restitution);
  }
}

}  // namespace platform::physics
