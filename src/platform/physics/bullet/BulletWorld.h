#pragma once
// Private to the Bullet backend: the PhysicsWorld over one btDiscreteDynamicsWorld.
//
// How bodies map onto Bullet:
// - every collider of a static or kinematic body, and every trigger, is a Bullet object of
//   its own, placed at body pose * local pose;
// - a dynamic body is one btRigidBody whose compound shape holds its solid colliders, with
//   its origin at the centre of mass (`principal` is that frame in body space).
// - a trigger that meets only filter groups other than everybody's (a detector that only the
//   player sets off) sits in a world of its own, `aside_`: rays and sweeps through the
//   crowd never walk its volume, and each step tests it directly against the few colliders
//   of the groups it meets.
// Bullet objects carry (kind, slot) in their user indexes so callbacks find our slots.
#include <array>
#include <memory>
#include <unordered_set>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/BulletShape.h"

namespace platform::physics {

class BulletWorld final : public PhysicsWorld {
 public:
  explicit BulletWorld(const WorldSettings& settings);
  ~BulletWorld() override;

  void setGravity(const Vec3& gravity) override;
  Vec3 gravity() const override { return gravity_; }
  void setLayerCollision(int layerA, int layerB, bool collide) override;
  bool layersCollide(int layerA, int layerB) const override;
  void ignoreCollision(ColliderId a, ColliderId b, bool ignore) override;
  bool isIgnoringCollision(ColliderId a, ColliderId b) const override;

  void step(float dt) override;
  const std::vector<ContactEvent>& events() const override { return events_; }
  const std::vector<BodyId>& movedBodies() const override { return moved_; }

  BodyId createBody(const BodyDesc& desc) override;
  bool destroyBody(BodyId body) override;
  bool isValid(BodyId body) const override;
  std::vector<ColliderId> colliders(BodyId body) const override;
  BodyType bodyType(BodyId body) const override;
  void setBodyType(BodyId body, BodyType type) override;
  void setBodyEnabled(BodyId body, bool enabled) override;
  bool isEnabled(BodyId body) const override;
  Pose pose(BodyId body) const override;
  void setPose(BodyId body, const Pose& pose) override;
  void movePose(BodyId body, const Pose& pose) override;
  float mass(BodyId body) const override;
  void setMass(BodyId body, float mass) override;
  bool useGravity(BodyId body) const override;
  void setUseGravity(BodyId body, bool use) override;
  float drag(BodyId body) const override;
  void setDrag(BodyId body, float drag) override;
  float angularDrag(BodyId body) const override;
  void setAngularDrag(BodyId body, float drag) override;
  float maxAngularVelocity(BodyId body) const override;
  void setMaxAngularVelocity(BodyId body, float radiansPerSecond) override;
  bool freezeRotation(BodyId body) const override;
  void setFreezeRotation(BodyId body, bool freeze) override;
  uint64_t userValue(BodyId body) const override;
  void setUserValue(BodyId body, uint64_t value) override;
  Vec3 velocity(BodyId body) const override;
  void setVelocity(BodyId body, const Vec3& velocity) override;
  Vec3 angularVelocity(BodyId body) const override;
  void setAngularVelocity(BodyId body, const Vec3& radiansPerSecond) override;
  void addForce(BodyId body, const Vec3& force, ForceMode mode) override;
  void addForceAtPosition(BodyId body, const Vec3& force, const Vec3& worldPoint,
                          ForceMode mode) override;
  void addTorque(BodyId body, const Vec3& torque, ForceMode mode) override;
  void addRelativeTorque(BodyId body, const Vec3& torque, ForceMode mode) override;
  Vec3 centerOfMass(BodyId body) const override;
  bool isSleeping(BodyId body) const override;
  void wakeUp(BodyId body) override;
  void sleep(BodyId body) override;

  ColliderId createCollider(BodyId body, const ColliderDesc& desc) override;
  bool destroyCollider(ColliderId collider) override;
  bool isValid(ColliderId collider) const override;
  BodyId body(ColliderId collider) const override;
  void attachCollider(ColliderId collider, BodyId body, const Pose& localPose) override;
  Pose localPose(ColliderId collider) const override;
  void setLocalPose(ColliderId collider, const Pose& localPose) override;
  Pose worldPose(ColliderId collider) const override;
  Bounds bounds(ColliderId collider) const override;
  const Shape& shape(ColliderId collider) const override;
  void setShape(ColliderId collider, const Shape& shape) override;
  bool isTrigger(ColliderId collider) const override;
  void setTrigger(ColliderId collider, bool trigger) override;
  int layer(ColliderId collider) const override;
  void setLayer(ColliderId collider, int layer) override;
  bool isEnabled(ColliderId collider) const override;
  void setEnabled(ColliderId collider, bool enabled) override;
  uint64_t userValue(ColliderId collider) const override;
  void setUserValue(ColliderId collider, uint64_t value) override;
  void setFilter(ColliderId collider, uint32_t group, uint32_t mask) override;
  uint32_t filterGroup(ColliderId collider) const override;
  uint32_t filterMask(ColliderId collider) const override;
  void setMaterial(ColliderId collider, float friction, float restitution) override;

  std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                    uint32_t layerMask, bool includeTriggers) const override;
  std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                     uint32_t layerMask, bool includeTriggers) const override;
  std::optional<RaycastHit> linecast(const Vec3& from, const Vec3& to, uint32_t layerMask,
                                     bool includeTriggers) const override;
  std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                       float maxDistance, uint32_t layerMask,
                                       bool includeTriggers) const override;
  std::optional<RaycastHit> capsuleCast(const Vec3& point1, const Vec3& point2, float radius,
                                        const Vec3& direction, float maxDistance,
                                        uint32_t layerMask, bool includeTriggers) const override;
  std::vector<ColliderId> overlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                        bool includeTriggers) const override;
  std::vector<ColliderId> overlapCapsule(const Vec3& point1, const Vec3& point2, float radius,
                                         uint32_t layerMask, bool includeTriggers) const override;

  // --- used by the backend's Bullet callbacks ---
  enum ObjectKind : int { kQueryObject = 0, kColliderObject = 1, kCompoundObject = 2 };
  static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

  // Whether any collider of one Bullet object may touch any collider of the other.
  bool objectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const;
  // The collider behind a Bullet object; `childIndex` picks the child of a compound.
  uint32_t colliderAt(const btCollisionObject* object, int childIndex) const;
  bool objectPassesQuery(const btCollisionObject* object, uint32_t layerMask,
                         bool includeTriggers) const;
  bool colliderPassesQuery(uint32_t collider, uint32_t layerMask, bool includeTriggers) const;

 private:
  struct ColliderSlot {
    uint32_t generation = 1;
    bool alive = false;
    uint32_t body = kNoSlot;
    std::unique_ptr<BulletShape> shape;
    Pose localPose;
    bool trigger = false;
    int layer = 0;
    bool enabled = true;
    float friction = 0.6f;
    float restitution = 0.0f;
    uint64_t userValue = 0;
    uint32_t filterGroup = 1;
    uint32_t filterMask = kAllGroups;
    // Set when the collider is a Bullet object of its own.
    std::unique_ptr<btCollisionObject> object;
    // Set when the collider is a child of its dynamic body's compound.
    int childIndex = -1;
    bool aside = false;  // `object` lives in aside_
  };

  struct BodySlot {
    uint32_t generation = 1;
    bool alive = false;
    BodyType type = BodyType::Static;
    bool enabled = true;
    Pose pose;          // authoritative unless `rigid` exists
    Pose previousPose;  // kinematic: the pose at the end of the last step
    float mass = 1.0f;
    bool useGravity = true;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    float maxAngularVelocity = 7.0f;
    bool freezeRotation = false;
    uint64_t userValue = 0;
    Vec3 velocity{0.0f};  // authoritative unless `rigid` exists
    Vec3 angularVelocity{0.0f};
    Vec3 pendingAngularAcceleration{0.0f};
    std::vector<uint32_t> colliders;  // creation order
    // Dynamic bodies in the world:
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<uint32_t> children;  // compound child index -> collider slot
    btTransform principal = btTransform::getIdentity();
    btVector3 unitInertia = btVector3(0.1f, 0.1f, 0.1f);  // per kilogram, principal axes
    // Velocities and centre of mass at the start of the step, for impact speeds.
    Vec3 stepVelocity{0.0f};
    Vec3 stepAngularVelocity{0.0f};
    Vec3 stepCenter{0.0f};
    // Kinematic: through a step in which the body stood still, Bullet lets its colliders
    // sleep (it would otherwise work out their speed and boxes again every step); being
    // placed, or something near it waking, wakes them.
    bool placed = true;    // placed or given an object since the last step
    bool resting = false;  // its objects sleep
  };

  struct Touch {
    uint32_t lo = 0;
    uint32_t hi = 0;
    bool trigger = false;
  };

  struct Candidate {
    uint32_t lo = 0;
    uint32_t hi = 0;
    float distance = 0.0f;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // from hi towards lo
  };

  class PairFilter;

  // Slots and checks.
  uint32_t bodySlot(BodyId id) const;  // throws for stale ids
  uint32_t colliderSlot(ColliderId id) const;
  BodyId bodyIdOf(uint32_t slot) const { return {slot, bodies_[slot].generation}; }
  ColliderId colliderIdOf(uint32_t slot) const { return {slot, colliders_[slot].generation}; }
  bool pairAllowed(uint32_t a, uint32_t b) const;
  bool effectiveEnabled(const ColliderSlot& c) const;
  bool inCompound(const ColliderSlot& c) const;
  static uint64_t pairKey(uint32_t a, uint32_t b);

  // Keeping Bullet in step with the slots.
  btTransform bodyTransform(const BodySlot& b) const;
  btTransform colliderTransform(const BodySlot& b, const ColliderSlot& c) const;
  void refreshCollider(uint32_t collider);
  void refreshBody(uint32_t body);
  void rebuildRigid(uint32_t body);
  void destroyRigid(BodySlot& b);
  void createObject(uint32_t collider);
  void destroyObject(ColliderSlot& c);
  void refilterCollider(uint32_t collider);
  void readd(btCollisionObject* object);
  bool meetsOnlyFew(const ColliderSlot& c) const { return c.trigger && (c.filterMask & 1u) == 0; }
  btCollisionWorld& worldOf(const ColliderSlot& c) const { return c.aside ? *aside_ : *world_; }
  void updateAabb(ColliderSlot& c) { worldOf(c).updateSingleAabb(c.object.get()); }
  void collectAsideContacts();
  void wakeAround(const btCollisionObject& object, bool dynamicToo = true);
  void placeObjects(BodySlot& b, bool teleport);
  void setResting(BodySlot& b, bool resting);
  void wake(BodySlot& b);  // a kinematic body: placed now, its objects awake
  void applyDynamicSettings(BodySlot& b);
  void applyMassProperties(BodySlot& b);
  void sweepFastMotion(BodySlot& b);

  // Contacts.
  void endContactsOf(uint32_t collider);
  void collectContacts();
  bool dormant(const Touch& t) const;
  ContactEvent makeEvent(ContactEventType type, uint32_t lo, uint32_t hi, bool trigger,
                         const Candidate* contact) const;
  Vec3 stepVelocityAt(uint32_t body, const Vec3& point) const;

  // Queries.
  template <class Query>
  void eachWorld(bool includeTriggers, Query&& query) const {
    query(*world_);
    if (includeTriggers && !asideSlots_.empty()) query(*aside_);
  }
  std::optional<RaycastHit> sweep(const btConvexShape& shape, const btTransform& from,
                                  const btTransform& to, float length, uint32_t layerMask,
                                  bool includeTriggers) const;
  std::vector<ColliderId> overlap(btCollisionShape& shape, const btTransform& where,
                                  uint32_t layerMask, bool includeTriggers) const;
  // Where a moving body's centre first crosses a solid surface it may touch, met from the
  // front, on the way from `from` to `to` (a fraction of the way, and the surface's normal).
  bool motionCrossing(const btCollisionObject& mover, const btVector3& from, const btVector3& to,
                      btScalar& fraction, btVector3& normal) const;
  RaycastHit makeHit(uint32_t collider, const btVector3& point, const btVector3& normal,
                     float distance) const;

  Vec3 gravity_;
  std::array<uint32_t, kLayerCount> layerMatrix_;
  std::unordered_set<uint64_t> ignored_;

  std::vector<BodySlot> bodies_;
  std::vector<uint32_t> freeBodies_;
  std::vector<ColliderSlot> colliders_;
  std::vector<uint32_t> freeColliders_;

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<PairFilter> filter_;
  std::unique_ptr<btDbvtBroadphase> asideBroadphase_;
  std::unique_ptr<btOverlapFilterCallback> noPairs_;
  std::unique_ptr<btCollisionWorld> aside_;
  std::vector<uint32_t> asideSlots_;  // colliders whose objects live in aside_

  std::vector<Touch> touching_;  // sorted by (lo, hi)
  std::vector<Candidate> candidates_;
  std::vector<ContactEvent> pendingExits_;
  std::vector<ContactEvent> events_;
  std::vector<BodyId> moved_;
};

}  // namespace platform::physics
