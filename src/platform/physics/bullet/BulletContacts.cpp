// Contacts and triggers of the Bullet world: after each step, which pairs began, went on and
// stopped touching, read from Bullet's manifolds and, for the triggers of the aside world,
// by testing each directly against the few colliders it meets; and the events made of them.
#include <algorithm>
#include <functional>

#include "platform/physics/bullet/BulletConvert.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace platform::physics {
namespace {

// A pair starts touching within 1 mm and stops beyond 2 cm; the gap keeps a body resting on
// the ground from flickering in and out of contact as the solver nudges it.
constexpr float kEnterDistance = 0.001f;
constexpr float kStayDistance = 0.02f;

ContactEventType exitOf(bool trigger) {
  return trigger ? ContactEventType::TriggerExit : ContactEventType::CollisionExit;
}

ContactEventType enterOf(bool trigger) {
  return trigger ? ContactEventType::TriggerEnter : ContactEventType::CollisionEnter;
}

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

}  // namespace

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

}  // namespace platform::physics
