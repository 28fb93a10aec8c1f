// Bodies and colliders of the Bullet world: creating and destroying them, and every property
// a caller reads or sets on them (type, pose, mass, drag, velocities, forces, sleep; shape,
// trigger, layer, filters, material).
#include <algorithm>

#include "platform/physics/bullet/BulletChecks.h"
#include "platform/physics/bullet/BulletConvert.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace platform::physics {

using namespace bullet_checks;

namespace {

// A freed slot if there is one (its generation moves on when it is freed), else a new one.
template <class Slot>
uint32_t takeSlot(std::vector<Slot>& slots, std::vector<uint32_t>& freed) {
  // Growing the vector may move every slot, so callers take their reference only after this call.
  // The index itself stays good, which is why ids and cross-links store indexes.
  if (freed.empty()) {
    slots.emplace_back();
    return static_cast<uint32_t>(slots.size() - 1);
  }
  const uint32_t slot = freed.back();
  freed.pop_back();
  return slot;
}

}  // namespace

// --- Bodies --------------------------------------------------------------------------------

BodyId BulletWorld::createBody(const BodyDesc& desc) {
  // All checks run before a slot is taken, so a bad description throws with the world untouched
  // and no slot lost.
  const Pose pose = normalized(desc.pose);
  // NaN compares false with everything, so `mass <= 0` alone would let it through; the finite test
  // catches it. The check applies to static bodies too, which pass with the default mass of 1.
  if (!std::isfinite(desc.mass) || desc.mass <= 0.0f) fail("mass must be positive");
  requireNonNegative(desc.drag, "drag");
  requireNonNegative(desc.angularDrag, "angular drag");
  requireNonNegative(desc.maxAngularVelocity, "max angular velocity");
  requireFinite(desc.velocity, "velocity");
  requireFinite(desc.angularVelocity, "angular velocity");

  const uint32_t slot = takeSlot(bodies_, freeBodies_);
  // The slot may be a reused one that still holds its last owner's values. Any field added to
  // BodySlot needs a reset here, or the new body inherits it.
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
  // Only dynamic bodies start with a velocity. For other types the requested one is dropped
  // without an error, and a frozen rotation drops the spin in the same way.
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
  // A stale id is an ordinary answer here, not misuse, so this tests it instead of going through
  // bodySlot().
  if (!isValid(id)) return false;
  BodySlot& b = bodies_[id.index];
  // Contacts are ended first, while the colliders still have their current generation, shape and
  // owner.
  for (uint32_t c : b.colliders) endContactsOf(c);
  // The list is moved out so the loop below can free the colliders without walking a member of the
  // body being torn down. A moved-from vector has no promised content, hence the explicit clear,
  // which leaves the slot empty for its next owner.
  const std::vector<uint32_t> owned = std::move(b.colliders);
  b.colliders.clear();
  destroyRigid(b);
  for (uint32_t slot : owned) {
    ColliderSlot& c = colliders_[slot];
    destroyObject(c);
    // An ignore key packs two collider slots, one in each 32-bit half: with 3 in the high half and
    // 7 in the low one, destroying either 3 or 7 drops it. Keys hold no generation, so one left
    // behind would apply to the next collider that gets this slot.
    std::erase_if(ignored_, [slot](uint64_t key) {
      return static_cast<uint32_t>(key >> 32) == slot || static_cast<uint32_t>(key) == slot;
    });
    c.alive = false;
    // The shape goes only after the rigid body and the collider's own object, since Bullet objects
    // keep raw pointers to their shape.
    c.shape.reset();
    // Moving the generation on is what makes old ids stale. It has to happen before the slot can
    // be handed out again.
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
  // The order is that of attachment: new colliders are appended, and removing one keeps the rest
  // in sequence.
  for (uint32_t c : bodies_[bodySlot(id)].colliders) out.push_back(colliderIdOf(c));
  return out;
}

BodyType BulletWorld::bodyType(BodyId id) const { return bodies_[bodySlot(id)].type; }

void BulletWorld::setBodyType(BodyId id, BodyType type) {
  const uint32_t slot = bodySlot(id);
  BodySlot& b = bodies_[slot];
  if (b.type == type) return;
  if (type == BodyType::Dynamic) {
    // The whole list is checked before anything changes, so a refusal leaves the body as it was.
    // Concave triggers are let through because only solid ones are barred from dynamic bodies.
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
  // With both poses equal, the change of type does not look like motion to the next step.
  b.previousPose = b.pose;
  refreshBody(slot);
}

void BulletWorld::setBodyEnabled(BodyId id, bool enabled) {
  const uint32_t slot = bodySlot(id);
  BodySlot& b = bodies_[slot];
  if (b.enabled == enabled) return;
  if (!enabled) {
    // Disabling takes things down here, with contacts ended while the body still counts as
    // enabled. Enabling has nothing to take down and leaves the building to refreshBody().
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
  // While a rigid body exists, Bullet moves it and its transform is the current one; the stored
  // pose is used only without one.
  if (!b.rigid) return b.pose;
  Pose p = toPose(bodyTransform(b));
  // The trip through Bullet's matrix can leave the quaternion slightly off unit length, so it is
  // normalized again for callers.
  p.rotation = glm::normalize(p.rotation);
  return p;
}

void BulletWorld::setPose(BodyId id, const Pose& pose) {
  BodySlot& b = bodies_[bodySlot(id)];
  b.pose = normalized(pose);
  // Start and end of the motion are made equal, so the jump yields no travel and no velocity.
  // movePose() differs in leaving this field alone.
  b.previousPose = b.pose;
  placeObjects(b, true);
}

void BulletWorld::movePose(BodyId id, const Pose& pose) {
  BodySlot& b = bodies_[bodySlot(id)];
  if (b.type != BodyType::Kinematic) {
    setPose(id, pose);
    return;
  }
  // previousPose keeps the old place, so the step has both ends of the motion. pose() may already
  // report the target before that step runs.
  b.pose = normalized(pose);
  placeObjects(b, false);
}

float BulletWorld::mass(BodyId id) const { return bodies_[bodySlot(id)].mass; }

void BulletWorld::setMass(BodyId id, float mass) {
  BodySlot& b = bodies_[bodySlot(id)];
  if (!std::isfinite(mass) || mass <= 0.0f) fail("mass must be positive");
  b.mass = mass;
  if (b.rigid) {
    // Inertia grows in proportion to mass, so the value kept for unit mass is scaled: a unit
    // inertia of 0.4 at mass 5 gives 2. The shapes need not be measured again.
    b.rigid->setMassProps(mass, b.unitInertia * mass);
    // Bullet caches the inverse inertia in world axes; without this call the old one would stay in
    // use until Bullet next refreshes it.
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
    // A sleeping body would otherwise hang in place after gravity is turned back on, as Bullet
    // does not integrate sleeping bodies.
    b.rigid->activate(true);
  }
}

float BulletWorld::drag(BodyId id) const { return bodies_[bodySlot(id)].drag; }

void BulletWorld::setDrag(BodyId id, float drag) {
  requireNonNegative(drag, "drag");
  // Only the slot changes: nothing is passed to Bullet here, and a sleeping body stays asleep.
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
  // Without a rigid body the slot answers, which also covers a disabled dynamic body whose
  // velocity was set meanwhile.
  return b.type == BodyType::Static ? Vec3(0.0f) : b.velocity;
}

void BulletWorld::setVelocity(BodyId id, const Vec3& velocity) {
  BodySlot& b = bodies_[bodySlot(id)];
  // The value is checked before the type, so a NaN throws even on a body that would ignore the
  // call.
  requireFinite(velocity, "velocity");
  if (b.type != BodyType::Dynamic) return;
  if (b.rigid) {
    b.rigid->setLinearVelocity(toBt(velocity));
    b.rigid->activate(true);
  } else {
    // No rigid body exists to take the velocity, so it is kept in the slot.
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
  // A frozen body ignores spin silently, so callers need not ask about freezeRotation() first.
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
  // Bodies without a rigid body, such as disabled ones, drop the force; it is not saved for later.
  if (!b.rigid) return;
  btRigidBody& r = *b.rigid;
  switch (mode) {
    case ForceMode::Force:
      r.applyCentralForce(toBt(force));
      break;
    case ForceMode::Acceleration:
      // Bullet divides by mass, so multiplying first cancels it: an acceleration of 3 on a mass of
      // 2 is applied as a force of 6 and gives 3 again. VelocityChange uses the same trick with an
      // impulse.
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
  // Bullet wants the offset from the centre of mass, not a world point. With the centre at (0, 1,
  // 0) and the point at (1, 1, 0), the arm is (1, 0, 0), and a force of (0, 0, 2) adds a torque of
  // (0, -2, 0).
  const btVector3 arm = toBt(worldPoint) - r.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      r.applyForce(toBt(force), arm);
      break;
    case ForceMode::Acceleration:
      // Mass is cancelled for the push only; the spin that comes from the arm still depends on the
      // body's inertia.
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
      // The request is collected in the slot, so several calls before a step add up. It is not a
      // torque yet, as no inertia has been counted in.
      b.pendingAngularAcceleration += torque;
      break;
    case ForceMode::VelocityChange:
      // setAngularVelocity() does not apply the angular factor itself, so it is multiplied in
      // here; an axis with factor 0 gets no spin.
      r.setAngularVelocity(r.getAngularVelocity() + toBt(torque) * r.getAngularFactor());
      break;
  }
  r.activate(true);
}

void BulletWorld::addRelativeTorque(BodyId id, const Vec3& torque, ForceMode mode) {
  // The torque is turned from body axes into world axes, which addTorque() expects. For a body
  // turned 90 degrees about Y, a local (1, 0, 0) becomes (0, 0, -1).
  addTorque(id, pose(id).rotation * torque, mode);
}

Vec3 BulletWorld::centerOfMass(BodyId id) const {
  const BodySlot& b = bodies_[bodySlot(id)];
  // The centre of mass depends on where the colliders sit and need not match the body's origin.
  // The origin is the fallback when there is no rigid body.
  if (b.rigid) return toGlm(b.rigid->getCenterOfMassPosition());
  return b.pose.position;
}

bool BulletWorld::isSleeping(BodyId id) const {
  const BodySlot& b = bodies_[bodySlot(id)];
  // A body without a rigid body counts as not sleeping, so false does not mean that it is being
  // simulated.
  return b.rigid && !b.rigid->isActive();
}

void BulletWorld::wakeUp(BodyId id) {
  BodySlot& b = bodies_[bodySlot(id)];
  if (b.rigid) b.rigid->activate(true);
}

void BulletWorld::sleep(BodyId id) {
  BodySlot& b = bodies_[bodySlot(id)];
  if (!b.rigid) return;
  // Both velocities are cleared first, or the body would carry on with its old motion when
  // something wakes it.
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
  // Building the shape can fail on a bad description, so it happens before a slot is taken; the
  // unique_ptr frees it if the next check throws.
  auto shape = std::make_unique<BulletShape>(desc.shape);
  if (shape->isConcave() && !desc.isTrigger && bodies_[bslot].type == BodyType::Dynamic) {
    fail("mesh and height-field colliders cannot be solid on a dynamic body");
  }

  const uint32_t slot = takeSlot(colliders_, freeColliders_);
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
  // -1 marks a collider that is no child of a compound. A reused slot could still hold an old
  // index.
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
  // The collider leaves the body's list and loses its alive flag before the refresh, so the
  // refresh sees it as gone. Its shape is kept until afterwards, because Bullet objects may point
  // at it up to then.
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
  // Checked against the new owner before anything is detached, so a refusal leaves the collider
  // where it was.
  if (c.shape->isConcave() && !c.trigger && bodies_[target].type == BodyType::Dynamic) {
    fail("mesh and height-field colliders cannot be solid on a dynamic body");
  }
  const uint32_t from = c.body;
  // Noted before the teardown below. A child of the old compound has no object of its own, so the
  // old body must be rebuilt without it.
  const bool wasChild = c.childIndex >= 0;
  destroyObject(c);
  std::erase(bodies_[from].colliders, slot);
  // This runs after the collider has left the list; the other way round the old compound would
  // pick it up again.
  if (wasChild) rebuildRigid(from);
  c.body = target;
  c.localPose = local;
  // The collider joins at the end of the list, even when it is attached again to the body it came
  // from.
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
    // Both transforms are set so that no motion from the old place is left over. The box is
    // updated at once because Bullet's broadphase finds candidates by it, and casts before the
    // next step would otherwise search the old place.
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
  // The box is computed from the shape and not from a Bullet object, so a collider that is out of
  // the world has bounds too.
  c.shape->shape()->getAabb(colliderTransform(bodies_[c.body], c), lo, hi);
  return {toGlm(lo), toGlm(hi)};
}

const Shape& BulletWorld::shape(ColliderId id) const {
  // The reference points into the collider's shape object. setShape() and destroying the collider
  // or its body end it, so copy the value to keep it longer.
  return colliders_[colliderSlot(id)].shape->source();
}

void BulletWorld::setShape(ColliderId id, const Shape& shape) {
  const uint32_t slot = colliderSlot(id);
  // The new shape is built and checked before the old one is touched, so a bad description leaves
  // the collider unchanged.
  auto fresh = std::make_unique<BulletShape>(shape);
  ColliderSlot& c = colliders_[slot];
  BodySlot& b = bodies_[c.body];
  if (fresh->isConcave() && !c.trigger && b.type == BodyType::Dynamic) {
    fail("mesh and height-field colliders cannot be solid on a dynamic body");
  }
  // Bullet objects point at the old shape: take them down before it goes.
  destroyObject(c);
  // A compound child is held by the body's rigid body, so that whole body comes down and
  // refreshCollider() puts it back.
  if (c.childIndex >= 0) destroyRigid(b);
  c.shape = std::move(fresh);
  refreshCollider(slot);
}

bool BulletWorld::isTrigger(ColliderId id) const { return colliders_[colliderSlot(id)].trigger; }

void BulletWorld::setTrigger(ColliderId id, bool trigger) {
  const uint32_t slot = colliderSlot(id);
  ColliderSlot& c = colliders_[slot];
  if (c.trigger == trigger) return;
  // Only the change from trigger to solid can break the rule for dynamic bodies; becoming a
  // trigger is allowed for every shape.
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
  // A layer decides only who meets whom, so the pairs are filtered again and no object or shape is
  // rebuilt.
  refilterCollider(slot);
}

bool BulletWorld::isEnabled(ColliderId id) const { return colliders_[colliderSlot(id)].enabled; }

void BulletWorld::setEnabled(ColliderId id, bool enabled) {
  const uint32_t slot = colliderSlot(id);
  if (colliders_[slot].enabled == enabled) return;
  // Contacts end while the collider is still marked enabled and its objects still exist.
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
  // The answer depends on the group and mask, so it is taken before they are overwritten and
  // compared with the answer afterwards.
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
