/*
 * Scene components and the physics world are kept in step here, once per fixed step. Object poses,
 * layers and tags go in, the world steps, dynamic poses come back, and contact events are handed
 * to components last, so callbacks see the moved objects. Colliders are known to the world by a
 * numeric key, which colliderOf turns back into a component for events and queries. The lastPose_
 * kept on each component tells a move made by code from one made by physics.
 */
#include "platform/physics/PhysicsSystem.h"

namespace platform::physics {

namespace {

Pose poseOf(const Transform& t) { return {t.position(), t.rotation()}; }

bool samePose(const Pose& a, const Pose& b) {
  // Exact comparison with no tolerance, so even the smallest move by code is passed on.
  return glm::all(glm::equal(a.position, b.position)) && glm::all(glm::equal(a.rotation, b.rotation));
}

// Calls `hook` on every running component of the object; a copy guards against callbacks
// that add or remove components.
template <class F>
void eachRunning(GameObject& o, F&& hook) {
  std::vector<Ref<Component>> comps;
  for (auto& c : o.components()) comps.push_back(c.get());
  // Checked again at each turn, since an earlier hook may have disabled or destroyed this
  // component. Components added meanwhile are not called.
  for (auto& r : comps)
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) hook(*c);
}

}  // namespace

PhysicsSystem::PhysicsSystem(Engine& engine, std::unique_ptr<PhysicsWorld> world)
    : engine_(engine), world_(std::move(world)) {
  engine_.provide<PhysicsSystem>(this);
  engine_.addSubsystem(this);
}

PhysicsSystem::~PhysicsSystem() {
  // Undoes the constructor in reverse order, leaving null for the components that look the system
  // up and test for it.
  engine_.removeSubsystem(this);
  engine_.provide<PhysicsSystem>(nullptr);
}

uint64_t PhysicsSystem::enroll(Collider& c) {
  // Keys count upwards and withdrawn ones are not handed out again here, so a late event finds
  // nothing instead of some other collider.
  const uint64_t key = nextKey_++;
  colliders_[key] = &c;
  return key;
}

void PhysicsSystem::withdraw(uint64_t key) { colliders_.erase(key); }

Collider* PhysicsSystem::colliderOf(uint64_t key) const {
  auto it = colliders_.find(key);
  return it == colliders_.end() ? nullptr : it->second.get();
}

void PhysicsSystem::syncNow(Collider& c) {
  if (c.ownBody_) {
    // Recording the pose keeps the next pushPoses from sending the same move again.
    c.lastPose_ = poseOf(c.transform());
    world_->setPose(c.ownBody_, c.lastPose_);
  }
}

uint32_t PhysicsSystem::groupOf(const std::string& tag) const {
  for (size_t i = 0; i < groupTags_.size(); ++i)
    if (groupTags_[i] == tag) return 1u | (2u << i);
  return 1u;
}

uint32_t PhysicsSystem::maskFor(const std::string& onlyTag) {
  if (onlyTag.empty()) return physics::kAllGroups;
  for (size_t i = 0; i < groupTags_.size(); ++i)
    if (groupTags_[i] == onlyTag) return 2u << i;
  // Bit 0 is taken, which leaves 31 bits for tags; one more shift would push the bit out of the
  // 32-bit value. Further tags get no group and filter nothing.
  if (groupTags_.size() == 31) return physics::kAllGroups;
  groupTags_.push_back(onlyTag);
  // Colliders already carrying the tag join its group.
  for (auto& [key, ref] : colliders_)
    if (Collider* c = ref.get()) regroup(*c, &groupTags_.back());
  return 2u << (groupTags_.size() - 1);
}

// A collider whose object changed tag (or whose tag just got a group) takes its new group.
void PhysicsSystem::regroup(Collider& c, const std::string* joined) {
  const std::string& tag = c.gameObject().tag();
  // An unchanged tag normally needs no work, except when it has just gained a group: `joined`
  // forces the update then.
  if (c.filterTag_ == tag && !(joined && tag == *joined)) return;
  c.filterTag_ = tag;
  // Only the group changes; the mask is read back and passed on, because it comes from onlyTag and
  // not from the object's tag.
  if (c.id_) world_->setFilter(c.id_, groupOf(tag), world_->filterMask(c.id_));
}

void PhysicsSystem::pushPoses() {
  // Scenery and trigger volumes that code (or a parent) moved follow at once; kinematic
  // bodies travel to where their objects are; dynamic bodies moved by code teleport.
  // Colliders take their objects' layers and tags too, only looked at after one changed.
  std::erase_if(ownBodies_, [](const Ref<Collider>& ref) {
    Collider* c = ref.get();
    if (c && c->ownBody_) return false;
    if (c) c->ownBodyListed_ = false;
    return true;
  });
  for (const Ref<Collider>& ref : ownBodies_) {
    Collider* c = ref.get();
    const Pose now = poseOf(c->transform());
    if (!samePose(now, c->lastPose_)) {
      world_->setPose(c->ownBody_, now);
      c->lastPose_ = now;
    }
  }
  const uint64_t labels = engine_.world().labelChanges();
  if (labels != seenLabels_) {
    seenLabels_ = labels;
    for (auto& [key, ref] : colliders_) {
      Collider* c = ref.get();
      if (!c || !c->id_) continue;
      if (world_->layer(c->id_) != c->gameObject().layer()) world_->setLayer(c->id_, c->gameObject().layer());
      // With no tag groups every collider is in group 1 alone, so a tag change has no effect on
      // filtering.
      if (!groupTags_.empty()) regroup(*c, nullptr);
    }
  }
  std::erase_if(bodies_, [](const Ref<Rigidbody>& r) { return !r; });
  for (const Ref<Rigidbody>& ref : bodies_) {
    Rigidbody* rb = ref.get();
    // A disabled Rigidbody stays listed without a body.
    if (!rb->id_) continue;
    const Pose now = poseOf(rb->transform());
    if (samePose(now, rb->lastPose_)) continue;
    if (rb->isKinematic)
      world_->movePose(rb->id_, now);
    else
      world_->setPose(rb->id_, now);
    rb->lastPose_ = now;
  }
}

void PhysicsSystem::pullPoses() {
  for (const Ref<Rigidbody>& ref : bodies_) {
    Rigidbody* rb = ref.get();
    // Kinematic bodies follow their objects, so reading them back would work against the code that
    // moves them.
    if (!rb || !rb->id_ || rb->isKinematic) continue;
    const Pose p = world_->pose(rb->id_);
    if (samePose(p, rb->lastPose_)) continue;
    rb->transform().setPositionAndRotation(p.position, p.rotation);
    // This is the pose the next pushPoses compares the transform with; left stale, physics' own
    // motion would be sent back as a teleport.
    rb->lastPose_ = p;
  }
}

void PhysicsSystem::deliver() {
  // Held locally, so callbacks that change the world cannot disturb the loop.
  const std::vector<ContactEvent> events = world_->events();
  for (const ContactEvent& e : events) {
    // Refs, not plain pointers: a callback may destroy either collider, and the later tests then
    // see null and skip the rest.
    Ref<Collider> a = colliderOf(e.userValue);
    Ref<Collider> b = colliderOf(e.otherUserValue);
    if (!a || !b) continue;  // one side is gone: nobody to tell about the other
    switch (e.type) {
      case ContactEventType::TriggerEnter:
        eachRunning(a->gameObject(), [&](Component& c) { if (b) c.onTriggerEnter(*b); });
        if (a && b) eachRunning(b->gameObject(), [&](Component& c) { if (a) c.onTriggerEnter(*a); });
        break;
      case ContactEventType::TriggerExit:
        eachRunning(a->gameObject(), [&](Component& c) { if (b) c.onTriggerExit(*b); });
        if (a && b) eachRunning(b->gameObject(), [&](Component& c) { if (a) c.onTriggerExit(*a); });
        break;
      case ContactEventType::CollisionEnter: {
        Collision toA{b.get(), e.point, e.normal, e.relativeVelocity};
        eachRunning(a->gameObject(), [&](Component& c) { c.onCollisionEnter(toA); });
        if (a && b) {
          // The second object gets the same contact from its own side, so normal and relative
          // velocity are reversed.
          Collision toB{a.get(), e.point, -e.normal, -e.relativeVelocity};
          eachRunning(b->gameObject(), [&](Component& c) { c.onCollisionEnter(toB); });
        }
        break;
      }
      case ContactEventType::CollisionExit: break;
    }
  }
}

void PhysicsSystem::fixedStep(Engine&, float dt) {
  pushPoses();
  world_->step(dt);
  pullPoses();
  deliver();
}

std::optional<Hit> PhysicsSystem::toHit(const std::optional<RaycastHit>& h) const {
  if (!h) return std::nullopt;
  Collider* c = colliderOf(h->userValue);
  // A hit whose key no longer leads to a component is reported as no hit.
  if (!c) return std::nullopt;
  return Hit{c, h->point, h->normal, h->distance, c->attachedRigidbody()};
}

std::optional<Hit> PhysicsSystem::raycast(const Vec3& o, const Vec3& d, float max, uint32_t mask, bool trig) const {
  return toHit(world_->raycast(o, d, max, mask, trig));
}

std::vector<Hit> PhysicsSystem::raycastAll(const Vec3& o, const Vec3& d, float max, uint32_t mask, bool trig) const {
  std::vector<Hit> out;
  for (auto& h : world_->raycastAll(o, d, max, mask, trig))
    if (auto hit = toHit(h)) out.push_back(*hit);
  return out;
}

std::optional<Hit> PhysicsSystem::linecast(const Vec3& from, const Vec3& to, uint32_t mask, bool trig) const {
  return toHit(world_->linecast(from, to, mask, trig));
}

std::optional<Hit> PhysicsSystem::sphereCast(const Vec3& o, float r, const Vec3& d, float max, uint32_t mask,
                                             bool trig) const {
  return toHit(world_->sphereCast(o, r, d, max, mask, trig));
}

std::optional<Hit> PhysicsSystem::capsuleCast(const Vec3& p1, const Vec3& p2, float r, const Vec3& d, float max,
                                              uint32_t mask, bool trig) const {
  return toHit(world_->capsuleCast(p1, p2, r, d, max, mask, trig));
}

std::vector<Collider*> PhysicsSystem::overlapSphere(const Vec3& center, float radius, uint32_t mask, bool trig) const {
  std::vector<Collider*> out;
  for (ColliderId id : world_->overlapSphere(center, radius, mask, trig))
    if (Collider* c = colliderOf(world_->userValue(id))) out.push_back(c);
  return out;
}

void PhysicsSystem::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  // Takes effect only while both colliders stand in the world; otherwise the request is dropped.
  if (a.id_ && b.id_) world_->ignoreCollision(a.id_, b.id_, ignore);
}

void registerPhysicsTypes(TypeRegistry& r) {
  // Collider itself is abstract, so only its concrete shapes are registered.
  r.add<BoxCollider>("BoxCollider");
  r.add<SphereCollider>("SphereCollider");
  r.add<CapsuleCollider>("CapsuleCollider");
  r.add<TerrainCollider>("TerrainCollider");
  r.add<Rigidbody>("Rigidbody");
}

}  // namespace platform::physics
