#pragma once
// Physics server: rigid bodies, colliders, casts and contact events for one scene.
//
// What it does: bodies (static, kinematic, dynamic) own colliders (box, sphere, capsule,
// triangle mesh, height field; solid or trigger; layer 0..31). The caller steps the world
// with its fixed step; afterwards events() lists every trigger and collision contact that
// started or ended in that step, once each, in a deterministic order.
// What it needs: nothing but a backend (Bullet: platform/physics/bullet/BulletBackend.h).
// No global state: any number of worlds may live side by side.
// Limits:
// - One thread. Nothing here is safe to call concurrently.
// - Contact and trigger events need at least one body in the pair that is not static;
//   collision events need a dynamic one. Give an object that code moves a kinematic body.
// - Besides the layer matrix, each collider has filter group and mask bits, for a volume
//   that only a few colliders may set off: pairs it rejects cost nothing per step.
// - Colliders of one body never touch each other. A dynamic body's solid colliders move as
//   one compound: the layer matrix and ignore pairs decide per collider for queries and
//   events, but the solver pushes the whole body if any of its colliders may touch.
// - A collider that is disabled or destroyed, or whose body is, leaves the world at once and
//   ends all its contacts: the matching exit events open the next step's events().
// - Casts never report a collider that the cast starts inside of.
// - Casts and overlaps ignore triggers unless asked; their length is capped at 10 km.
// - Misuse (stale ids, impossible values) throws PhysicsError; destroying a stale id does not.
#include <optional>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace platform::physics {

class PhysicsWorld {
 public:
  virtual ~PhysicsWorld();

  // --- World ---------------------------------------------------------------------------
  virtual void setGravity(const Vec3& gravity) = 0;
  virtual Vec3 gravity() const = 0;
  // Which layers touch each other (symmetric; every pair does at first).
  virtual void setLayerCollision(int layerA, int layerB, bool collide) = 0;
  virtual bool layersCollide(int layerA, int layerB) const = 0;
  // Two colliders that must never touch (a thrown grenade and its thrower's capsule).
  // Forgotten when either collider is destroyed.
  virtual void ignoreCollision(ColliderId a, ColliderId b, bool ignore = true) = 0;
  virtual bool isIgnoringCollision(ColliderId a, ColliderId b) const = 0;

  // Advances the world by dt seconds (the caller's fixed step; a slowed game passes a
  // smaller one) and refreshes events() and movedBodies().
  virtual void step(float dt) = 0;
  virtual const std::vector<ContactEvent>& events() const = 0;
  // Dynamic bodies that were awake in the last step, in id order: the ones whose poses the
  // caller should read back.
  virtual const std::vector<BodyId>& movedBodies() const = 0;

  // --- Bodies --------------------------------------------------------------------------
  virtual BodyId createBody(const BodyDesc& desc) = 0;
  // Destroys the body with all its colliders. False for an id that is already stale.
  virtual bool destroyBody(BodyId body) = 0;
  virtual bool isValid(BodyId body) const = 0;
  virtual std::vector<ColliderId> colliders(BodyId body) const = 0;

  virtual BodyType bodyType(BodyId body) const = 0;
  // Adding or removing a rigid body at run time, or toggling its kinematic flag. A body
  // with mesh or height-field colliders cannot become dynamic.
  virtual void setBodyType(BodyId body, BodyType type) = 0;
  // A disabled body and all its colliders are out of the world.
  virtual void setBodyEnabled(BodyId body, bool enabled) = 0;
  virtual bool isEnabled(BodyId body) const = 0;

  virtual Pose pose(BodyId body) const = 0;
  // Teleport: the body is there at once, without sweeping through what lies between.
  virtual void setPose(BodyId body, const Pose& pose) = 0;
  // Kinematic bodies travel to the pose during the next step, pushing dynamic bodies on the
  // way; other bodies teleport.
  virtual void movePose(BodyId body, const Pose& pose) = 0;

  virtual float mass(BodyId body) const = 0;
  virtual void setMass(BodyId body, float mass) = 0;
  virtual bool useGravity(BodyId body) const = 0;
  virtual void setUseGravity(BodyId body, bool use) = 0;
  virtual float drag(BodyId body) const = 0;
  virtual void setDrag(BodyId body, float drag) = 0;
  virtual float angularDrag(BodyId body) const = 0;
  virtual void setAngularDrag(BodyId body, float drag) = 0;
  virtual float maxAngularVelocity(BodyId body) const = 0;
  virtual void setMaxAngularVelocity(BodyId body, float radiansPerSecond) = 0;
  virtual bool freezeRotation(BodyId body) const = 0;
  virtual void setFreezeRotation(BodyId body, bool freeze) = 0;
  virtual uint64_t userValue(BodyId body) const = 0;
  virtual void setUserValue(BodyId body, uint64_t value) = 0;

  // Kinematic bodies report the velocity of their last step's motion; static bodies zero.
  // Setting velocities only affects dynamic bodies.
  virtual Vec3 velocity(BodyId body) const = 0;
  virtual void setVelocity(BodyId body, const Vec3& velocity) = 0;
  virtual Vec3 angularVelocity(BodyId body) const = 0;
  virtual void setAngularVelocity(BodyId body, const Vec3& radiansPerSecond) = 0;
  // Forces and torques act on dynamic bodies only and wake them.
  virtual void addForce(BodyId body, const Vec3& force, ForceMode mode = ForceMode::Force) = 0;
  virtual void addForceAtPosition(BodyId body, const Vec3& force, const Vec3& worldPoint,
                                  ForceMode mode = ForceMode::Force) = 0;
  virtual void addTorque(BodyId body, const Vec3& torque, ForceMode mode = ForceMode::Force) = 0;
  // Torque about the body's own axes.
  virtual void addRelativeTorque(BodyId body, const Vec3& torque,
                                 ForceMode mode = ForceMode::Force) = 0;
  virtual Vec3 centerOfMass(BodyId body) const = 0;  // world space

  virtual bool isSleeping(BodyId body) const = 0;
  virtual void wakeUp(BodyId body) = 0;
  virtual void sleep(BodyId body) = 0;

  // --- Colliders -----------------------------------------------------------------------
  virtual ColliderId createCollider(BodyId body, const ColliderDesc& desc) = 0;
  virtual bool destroyCollider(ColliderId collider) = 0;
  virtual bool isValid(ColliderId collider) const = 0;

  virtual BodyId body(ColliderId collider) const = 0;
  // Moves the collider to another body (a rigid body added above it in the hierarchy),
  // keeping its id and its contacts.
  virtual void attachCollider(ColliderId collider, BodyId body, const Pose& localPose) = 0;
  virtual Pose localPose(ColliderId collider) const = 0;
  virtual void setLocalPose(ColliderId collider, const Pose& localPose) = 0;
  virtual Pose worldPose(ColliderId collider) const = 0;
  virtual Bounds bounds(ColliderId collider) const = 0;
  virtual const Shape& shape(ColliderId collider) const = 0;
  virtual void setShape(ColliderId collider, const Shape& shape) = 0;

  virtual bool isTrigger(ColliderId collider) const = 0;
  virtual void setTrigger(ColliderId collider, bool trigger) = 0;
  virtual int layer(ColliderId collider) const = 0;
  virtual void setLayer(ColliderId collider, int layer) = 0;
  // Disabled colliders are out of the world: no contacts, no casts.
  virtual bool isEnabled(ColliderId collider) const = 0;
  virtual void setEnabled(ColliderId collider, bool enabled) = 0;
  virtual uint64_t userValue(ColliderId collider) const = 0;
  virtual void setUserValue(ColliderId collider, uint64_t value) = 0;
  // Group and mask bits (see ColliderDesc): two colliders meet only when each one's mask
  // holds a group of the other. A pair that stops meeting ends its contact in the next step.
  virtual void setFilter(ColliderId collider, uint32_t group, uint32_t mask) = 0;
  virtual uint32_t filterGroup(ColliderId collider) const = 0;
  virtual uint32_t filterMask(ColliderId collider) const = 0;
  virtual void setMaterial(ColliderId collider, float friction, float restitution) = 0;

  // --- Queries -------------------------------------------------------------------------
  // `direction` need not be unit length; a zero direction finds nothing.
  virtual std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                            float maxDistance, uint32_t layerMask = kAllLayers,
                                            bool includeTriggers = false) const = 0;
  // Every collider on the ray, once each, nearest first.
  virtual std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                             float maxDistance, uint32_t layerMask = kAllLayers,
                                             bool includeTriggers = false) const = 0;
  virtual std::optional<RaycastHit> linecast(const Vec3& from, const Vec3& to,
                                             uint32_t layerMask = kAllLayers,
                                             bool includeTriggers = false) const = 0;
  virtual std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius,
                                               const Vec3& direction, float maxDistance,
                                               uint32_t layerMask = kAllLayers,
                                               bool includeTriggers = false) const = 0;
  // A capsule given by the centres of its two end spheres.
  virtual std::optional<RaycastHit> capsuleCast(const Vec3& point1, const Vec3& point2,
                                                float radius, const Vec3& direction,
                                                float maxDistance, uint32_t layerMask = kAllLayers,
                                                bool includeTriggers = false) const = 0;
  // Colliders touching or inside the sphere, in id order.
  virtual std::vector<ColliderId> overlapSphere(const Vec3& center, float radius,
                                                uint32_t layerMask = kAllLayers,
                                                bool includeTriggers = false) const = 0;
  virtual std::vector<ColliderId> overlapCapsule(const Vec3& point1, const Vec3& point2,
                                                 float radius, uint32_t layerMask = kAllLayers,
                                                 bool includeTriggers = false) const = 0;
};

}  // namespace platform::physics
