// The Bullet world itself: building and tearing down the Bullet objects, slots and their
// ids, which pairs may touch, keeping Bullet's objects in step with the slots, and the step
// (with the sweep that keeps fast bodies from tunnelling). Bodies and colliders are in
// BulletBodies.cpp, contacts, triggers and the aside world's contacts in BulletContacts.cpp,
// the queries in BulletQueries.cpp.
#include "platform/physics/bullet/BulletWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet/BulletBackend.h"
#include "platform/physics/bullet/BulletChecks.h"
#include "platform/physics/bullet/BulletConvert.h"

namespace platform::physics {
using namespace bullet_checks;

namespace {

// Below these speeds (m/s, rad/s) for two seconds a body falls asleep.
constexpr float kLinearSleep = 0.1f;
constexpr float kAngularSleep = 0.1f;
// Inertia per unit mass of a body without solid colliders: a 0.5 m ball.
constexpr float kBareInertia = 0.1f;
// A fast body sweeps a sphere of this share of its thinnest size about its centre of mass.
constexpr float kSweptShare = 0.9f;
// A fast body whose swept sphere is smaller than this follows its centre's line instead.
constexpr float kLineSweepBelow = 0.01f;

// The angular velocity that turns `from` into `to` in dt, the short way round.
Vec3 turnRate(const Quat& from, const Quat& to, float dt) {
  // The turn is taken in world axes, because `from` is undone on the right. A quaternion and its
  // negative are the same rotation; negative w stands for the way round longer than half a turn,
  // so the sign is flipped.
  Quat turn = to * glm::inverse(from);
  if (turn.w < 0.0f) turn = -turn;
  // Rounding can lift w just above 1, where acos gives NaN. A quarter turn has w = 0.707 and an
  // angle of 1.571; done in 0.02 s, that is about 78.5 rad/s.
  const float angle = 2.0f * std::acos(std::min(1.0f, turn.w));
  // With almost no turn the axis has almost no length, and normalizing it would divide by zero.
  if (angle < 1e-6f) return Vec3(0.0f);
  return glm::normalize(Vec3(turn.x, turn.y, turn.z)) * (angle / dt);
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
  // While this callback is set, Bullet asks it instead of comparing the group and mask bits given
  // when an object is added. That is why objects are added with the same 1 and -1 throughout.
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

BulletWorld::BulletWorld(const WorldSettings& settings) : gravity_(settings.gravity) {
  requireFinite(gravity_, "gravity");
  layerMatrix_.fill(kAllLayers);
  // Bullet fills a pool of 4096 contact manifolds and 4096 pair algorithms up front (about
  // 4 MB, every page written); a level keeps a few dozen of each. Past the pools' end Bullet
  // takes them from the heap, so a smaller pool changes nothing but the memory.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 256;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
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

// The Bullet objects leave their worlds before the slots that own them go. destroyRigid looks
// around for neighbours to wake and reads the collider slots, so it runs while both are still
// complete. The filters are then unhooked, so that no broadphase is left with a pointer to a
// filter that is gone.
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

// Destroying raises the slot's generation, so an id from before no longer matches even after the
// slot is used again.
bool BulletWorld::isValid(BodyId id) const {
  return id.index < bodies_.size() && bodies_[id.index].alive &&
         bodies_[id.index].generation == id.generation;
}

bool BulletWorld::isValid(ColliderId id) const {
  return id.index < colliders_.size() && colliders_[id.index].alive &&
         colliders_[id.index].generation == id.generation;
}

// The smaller index goes into the high half, so the order of the arguments does not matter: (7, 3)
// and (3, 7) both give 3 * 2^32 + 7 = 12884901895.
uint64_t BulletWorld::pairKey(uint32_t a, uint32_t b) {
  const uint32_t lo = std::min(a, b);
  const uint32_t hi = std::max(a, b);
  return (static_cast<uint64_t>(lo) << 32) | hi;
}

bool BulletWorld::effectiveEnabled(const ColliderSlot& c) const {
  return c.enabled && bodies_[c.body].enabled;
}

// Decides where a collider lives: true means a child of the body's compound, false with an enabled
// collider means its own object. Triggers stay out because Bullet switches contact response off
// for a whole object, not for one child.
bool BulletWorld::inCompound(const ColliderSlot& c) const {
  return effectiveEnabled(c) && !c.trigger && bodies_[c.body].type == BodyType::Dynamic;
}

// --- Filtering -----------------------------------------------------------------------------

bool BulletWorld::pairAllowed(uint32_t a, uint32_t b) const {
  const ColliderSlot& ca = colliders_[a];
  const ColliderSlot& cb = colliders_[b];
  if (ca.body == cb.body) return false;
  // One direction is enough, because setLayerCollision writes both.
  if ((layerMatrix_[ca.layer] & layerBit(cb.layer)) == 0) return false;
  // Both sides must accept the other: group 2 with mask 1 does not meet group 1 with mask 1, since
  // 2 & 1 is 0.
  if ((ca.filterGroup & cb.filterMask) == 0 || (cb.filterGroup & ca.filterMask) == 0) return false;
  const BodyType ta = bodies_[ca.body].type;
  const BodyType tb = bodies_[cb.body].type;
  // A trigger needs one side that can move, so a kinematic trigger does notice static scenery. Two
  // solids need a dynamic side, as there is nothing to push otherwise.
  if (ca.trigger || cb.trigger) {
    if (ta == BodyType::Static && tb == BodyType::Static) return false;
  } else if (ta != BodyType::Dynamic && tb != BodyType::Dynamic) {
    return false;
  }
  return ignored_.empty() || !ignored_.contains(pairKey(a, b));
}

// Bullet pairs whole objects, so one allowed pair of colliders is enough to let a compound
// through. Contacts between its other children are filtered out of the events later, when
// collectContacts asks pairAllowed for each point.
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

// Finds the collider behind a Bullet object. An object of its own names its slot directly,
// whatever the index says; for a compound the index picks from `children`, which rebuildRigid
// fills in the same order as the child shapes. An index outside that list gives kNoSlot.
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

// A compound passes when one child does, so a pass does not say that the other children qualify.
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
  // Besides saving work, this avoids waking the whole world when nothing changes.
  if (layersCollide(layerA, layerB) == collide) return;
  if (collide) {
    // Both rows are written to keep the matrix symmetric, which pairAllowed relies on.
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
  // Returns when the set already was as asked: insert reports no new key, or erase removes none.
  if (ignore ? !ignored_.insert(key).second : ignored_.erase(key) == 0) return;
  // Re-adding one of the two is enough, because their shared pair goes with it and is judged
  // afresh.
  refilterCollider(sa);
}

bool BulletWorld::isIgnoringCollision(ColliderId a, ColliderId b) const {
  return ignored_.contains(pairKey(colliderSlot(a), colliderSlot(b)));
}

// Taking an object out drops its cached pairs, and putting it back makes the broadphase find and
// filter them again. Changes to layers, masks or the ignore list do not reach existing pairs
// without this.
void BulletWorld::readd(btCollisionObject* object) {
  // What rested on it may now fall, and what it rested on may now let it go.
  wakeAround(*object);
  if (btRigidBody* rigid = btRigidBody::upcast(object)) {
    world_->removeRigidBody(rigid);
    world_->addRigidBody(rigid, 1, -1);
  } else {
    // A plain collider object may live in either world and must go back to the one it came from;
    // rigid bodies live in the main one.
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
        // Triggers riding on dynamic bodies are kinematic objects too, but their body is not, and
        // they are left alone.
        if (b.type == BodyType::Kinematic) world.wake(b);
      }
      return true;
    }
    BulletWorld& world;
    bool dynamicToo;
  } waker(*this, dynamicToo);
  btVector3 lo;
  btVector3 hi;
  // The box is taken where the object is now, so callers that move something must call this before
  // and after. The margin reaches bodies that rest beside the box without overlapping it.
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  const btVector3 margin(0.05f, 0.05f, 0.05f);
  broadphase_->aabbTest(lo - margin, hi + margin, waker);
  if (dynamicToo && !object.isStaticOrKinematicObject()) const_cast<btCollisionObject&>(object).activate(true);
}

// A collider with neither an object nor a child index is switched off. Nothing needs judging then,
// and its new settings count once it is created.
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
  // The rigid body sits at the centre of mass, so its transform is the pose times `principal`, and
  // the inverse undoes that. With the centre of mass 1 m along x and the rigid body at x = 5,
  // unrotated, the body's pose is at x = 4. While a rigid body exists, b.pose may lag behind, so
  // read the pose through here.
  if (b.rigid) return b.rigid->getWorldTransform() * b.principal.inverse();
  return toBt(b.pose);
}

btTransform BulletWorld::colliderTransform(const BodySlot& b, const ColliderSlot& c) const {
  // Applied from right to left: the shape's own centring first, then the place on the body, then
  // the body in the world.
  return bodyTransform(b) * toBt(c.localPose) * c.shape->offset();
}

// Gives a collider its own Bullet object. Callers make sure that it is enabled and not part of the
// compound, that it has no object yet, and that the body's rigid body, if it needs one, is already
// built.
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
  // Both flags are cleared first, because Bullet starts such objects as static and the two kinds
  // must not be mixed.
  int flags = o.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  flags |= moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  // Contacts are still found for a trigger, but the solver does not act on them.
  if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  const btTransform t = colliderTransform(b, c);
  o.setWorldTransform(t);
  // Bullet takes a kinematic body's speed from the difference between these two transforms. Left
  // apart, they would make a new object seem to rush in from the origin.
  o.setInterpolationWorldTransform(t);
  o.setFriction(c.friction);
  o.setRestitution(c.restitution);
  o.setUserIndex(kColliderObject);
  o.setUserIndex2(static_cast<int>(collider));
  // Set before the object is added, because removal later goes by the same flag. Solid kinematic
  // bodies stay in the main world, where they can push.
  c.aside = !rigid && meetsOnlyFew(c);
  if (rigid) {
    world_->addRigidBody(rigid, 1, -1);
  } else {
    worldOf(c).addCollisionObject(&o, 1, -1);
  }
  if (c.aside) asideSlots_.push_back(collider);
  o.forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  // New scenery leaves sleeping dynamic bodies asleep; only kinematic bodies nearby are woken.
  if (b.type == BodyType::Static) wakeAround(o, false);
  // A new object wakes its body's others, so that they sleep and wake together.
  if (b.type == BodyType::Kinematic) wake(b);
}

void BulletWorld::destroyObject(ColliderSlot& c) {
  if (!c.object) return;
  if (c.aside) {
    aside_->removeCollisionObject(c.object.get());
    // The slot number comes from the address, so `c` must be the element inside colliders_, not a
    // copy.
    std::erase(asideSlots_, static_cast<uint32_t>(&c - colliders_.data()));
    c.aside = false;
  } else {
    // Done while the object is still in place, because its box tells where to look. Aside triggers
    // skip this, as nothing can rest on them.
    wakeAround(*c.object);
    world_->removeCollisionObject(c.object.get());
  }
  // Freed after it has left its world, which would otherwise keep a dangling pointer.
  c.object.reset();
}

// Takes the rigid body down and saves its pose and velocities in the slot, so that a rebuild goes
// on from the same motion. Callers that want a fresh start must clear the velocities afterwards.
void BulletWorld::destroyRigid(BodySlot& b) {
  if (!b.rigid) return;
  // Read first: bodyTransform needs both the rigid body and `principal`, which are reset below.
  b.pose = toPose(bodyTransform(b));
  b.velocity = toGlm(b.rigid->getLinearVelocity());
  b.angularVelocity = toGlm(b.rigid->getAngularVelocity());
  wakeAround(*b.rigid);
  world_->removeRigidBody(b.rigid.get());
  // The rigid body points at the compound, so it goes first. The child shapes belong to the
  // colliders and live on.
  b.rigid.reset();
  b.compound.reset();
  for (uint32_t c : b.children) colliders_[c].childIndex = -1;
  b.children.clear();
  b.principal.setIdentity();
}

// Builds the compound and rigid body of a dynamic body from scratch, after saving the motion of
// the old one. For a body that is disabled or of another type it just takes the old one down.
// Needed whenever the set of solid children, their shapes or their places change, since the centre
// of mass moves with them.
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
    // Child shapes, `children` and `masses` are filled in step, so one index fits all three.
    // colliderAt and the mass calculation depend on that.
    b.compound->addChildShape(toBt(c.localPose) * c.shape->offset(), c.shape->shape());
    masses.push_back(c.shape->volume());
    volume += c.shape->volume();
  }

  // Mass spreads over the colliders by volume; the rigid body sits at the centre of mass,
  // turned to the principal axes of inertia.
  btVector3 unitInertia(kBareInertia, kBareInertia, kBareInertia);
  b.principal.setIdentity();
  if (volume > 0.0f) {
    // The shares add up to 1: volumes 1 and 3 become 0.25 and 0.75. The inertia that comes out is
    // therefore per unit of mass and can be scaled by any mass later.
    for (btScalar& m : masses) m /= volume;
    b.compound->calculatePrincipalAxisTransform(masses.data(), b.principal, unitInertia);
    const btTransform toPrincipal = b.principal.inverse();
    // Children were placed relative to the body's pose; now they are placed relative to the centre
    // of mass, so they stay where they were in the world. The bounds are recalculated once after
    // the loop instead of for each child.
    for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
      b.compound->updateChildTransform(i, toPrincipal * b.compound->getChildTransform(i), false);
    }
    b.compound->recalculateLocalAabb();
  }
  // Bullet reads an inertia of 0 as an axis that cannot turn, so a small floor keeps rotation
  // possible.
  unitInertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));
  b.unitInertia = unitInertia;

  btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.compound.get(),
                                                unitInertia * b.mass);
  info.m_linearDamping = 0.0f;  // drag is ours, applied the way engines define it
  info.m_angularDamping = 0.0f;
  info.m_linearSleepingThreshold = kLinearSleep;
  info.m_angularSleepingThreshold = kAngularSleep;
  // A rigid body has one friction and one restitution, so the first child speaks for the whole
  // compound. setMaterial follows the same rule.
  if (!b.children.empty()) {
    const ColliderSlot& first = colliders_[b.children.front()];
    info.m_friction = first.friction;
    info.m_restitution = first.restitution;
  }
  b.rigid = std::make_unique<btRigidBody>(info);
  btRigidBody& r = *b.rigid;
  // The reverse of what bodyTransform undoes.
  const btTransform t = toBt(b.pose) * b.principal;
  r.setWorldTransform(t);
  r.setInterpolationWorldTransform(t);
  r.setLinearVelocity(toBt(b.velocity));
  r.setAngularVelocity(toBt(b.angularVelocity));
  r.setInterpolationLinearVelocity(toBt(b.velocity));
  r.setInterpolationAngularVelocity(toBt(b.angularVelocity));
  r.setUserIndex(kCompoundObject);
  r.setUserIndex2(static_cast<int>(body));
  // Set before the body is added, because adding it would otherwise overwrite the gravity chosen
  // for this body with the world's.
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
//
// A body of a few millimetres (a spent case) follows its centre's line instead, and stops where
// its sphere would have touched the surface that line crosses: for a sphere that small the two
// meet the same surfaces to within its size, and Bullet's sweep of a sphere costs a closest-point
// search against every terrain triangle under the way where a line costs a plane test.
void BulletWorld::sweepFastMotion(BodySlot& b) {
  btRigidBody& r = *b.rigid;
  const float threshold = r.getCcdMotionThreshold();
  if (threshold <= 0.0f) return;
  const btTransform to = r.getWorldTransform();
  const btVector3 from = toBt(b.stepCenter);
  const btVector3 motion = to.getOrigin() - from;
  if (motion.length2() <= threshold * threshold) return;
  const float radius = r.getCcdSweptSphereRadius();
  btScalar fraction = 1;
  if (radius < kLineSweepBelow) {
    btVector3 normal;
    if (!motionCrossing(r, from, to.getOrigin(), fraction, normal) || normal.length2() == 0) return;
    // Back along the way until the centre is the sphere's radius off the surface's plane.
    const btScalar length = motion.length();
    const btScalar facing = std::max(-normal.normalized().dot(motion / length), btScalar(1e-3));
    fraction = std::max(btScalar(0), fraction - radius / (length * facing));
  } else {
    btSphereShape probe(radius);
    btTransform start = to;
    start.setOrigin(from);
    MotionSweep sweep(*this, r, motion);
    world_->convexSweepTest(&probe, start, to, sweep);
    if (!sweep.hasHit()) return;
    fraction = sweep.m_closestHitFraction;
  }
  btTransform stop = to;
  stop.setOrigin(from.lerp(to.getOrigin(), fraction));
  r.setWorldTransform(stop);
  r.setInterpolationWorldTransform(stop);
}

// Brings the Bullet side of one collider in line with its slot after a change of state. The
// compound is rebuilt if the collider was in it or belongs in it now. Its own object comes last,
// because its place depends on the body's transform.
void BulletWorld::refreshCollider(uint32_t collider) {
  ColliderSlot& c = colliders_[collider];
  // Read before the rebuild, which resets childIndex.
  const bool wasChild = c.childIndex >= 0;
  destroyObject(c);
  const bool wantChild = c.alive && inCompound(c);
  if (wasChild || wantChild) rebuildRigid(c.body);
  if (c.alive && effectiveEnabled(c) && !inCompound(c)) createObject(collider);
}

// Does for a whole body what refreshCollider does for one collider, with a single rebuild of the
// compound.
void BulletWorld::refreshBody(uint32_t body) {
  BodySlot& b = bodies_[body];
  for (uint32_t c : b.colliders) destroyObject(colliders_[c]);
  rebuildRigid(body);
  for (uint32_t c : b.colliders) {
    const ColliderSlot& slot = colliders_[c];
    if (effectiveEnabled(slot) && !inCompound(slot)) createObject(c);
  }
}

// Puts a kinematic body's objects to sleep or wakes them together, so that Bullet can skip pairs
// in which nothing moves.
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
    // Forced, because the ordinary setter refuses to leave DISABLE_DEACTIVATION.
    c.object->forceActivationState(resting ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
  }
}

void BulletWorld::wake(BodySlot& b) {
  // Keeps the body awake through the next step, which would otherwise put it to rest at once.
  b.placed = true;
  setResting(b, false);
}

// Moves a body's Bullet objects to the pose now in its slot. The rigid body goes first, because
// the colliders' places are worked out from it.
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
    // Without a teleport the old transform is left here, and Bullet reads the gap as the speed
    // with which a kinematic body pushes. A teleport closes the gap, so a jump shoves nothing
    // away.
    if (teleport) c.object->setInterpolationWorldTransform(t);
    // Kinematic and static boxes must match the new place before the second wake and before
    // queries look for them.
    updateAabb(c);
    if (b.type == BodyType::Static) wakeAround(*c.object);
  }
}

// --- World ---------------------------------------------------------------------------------

void BulletWorld::setGravity(const Vec3& gravity) {
  requireFinite(gravity, "gravity");
  gravity_ = gravity;
  world_->setGravity(toBt(gravity));
  // Bodies carry their own gravity and ignore the world's, so it is handed to each one that uses
  // it. Sleeping ones are woken, or they would stay put under the new pull.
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

}  // namespace platform::physics
