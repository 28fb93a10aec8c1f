/*
 * Keeps a scene object and its agent in the crowd in step, in both directions. Queries and
 * commands go through crowd(), which has a due mesh built, joins a crowd the agent has not tried
 * yet, and then calls pull() so that the crowd sees the current fields and position before it
 * answers. Around a crowd step, pull() runs first and push() afterwards writes the result to the
 * object. The written_ and pushed_ members hold what was last exchanged, so pull() can tell a
 * change by code from the agent's own movement.
 */
#include "platform/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/nav/NavigationSystem.h"

namespace platform {
namespace {

// A move by code longer than this is a jump (a respawn, a cut), not a nudge to slide along.
constexpr float kJumpDistance = 1.0f;
// Shorter moves are not passed on. pull() leaves written_ alone for them, so a slow drift adds up
// until it crosses this limit.
constexpr float kMovedEpsilon = 1e-4f;

// NaN and infinity become the lowest value. std::max alone would let a NaN first argument through,
// since comparisons with NaN are false.
float atLeast(float v, float lowest) { return std::isfinite(v) ? std::max(v, lowest) : lowest; }

// Exact comparison is enough here: both sides come out of params(), so unchanged fields give
// identical floats, and atLeast() has removed any NaN, which would differ from itself on each
// call.
bool sameParams(const nav::AgentParams& a, const nav::AgentParams& b) {
  return a.radius == b.radius && a.height == b.height && a.speed == b.speed && a.acceleration == b.acceleration &&
         a.angularSpeed == b.angularSpeed && a.stoppingDistance == b.stoppingDistance && a.areaMask == b.areaMask;
}

// The setter of a value the agent works out: the automation driver reads it, nothing sets it.
template <class V>
void readOnly(NavMeshAgent&, V) {
  throw FieldError("read only: the agent works it out");
}

}  // namespace

nav::AgentParams NavMeshAgent::params() const {
  nav::AgentParams p;
  const NavigationSystem* sys = NavigationSystem::of(engine());
  // The cap on the radius. With a maxAgentRadius of 2, a radius of 3 becomes 2 and a radius of -1
  // becomes 0.05. Without a system, the default radius of AgentParams is the cap.
  const float largest = sys ? sys->settings().crowd.maxAgentRadius : p.radius;
  // Scene values out of range are clamped rather than refused: an agent that walks oddly
  // is easier to notice and fix than one that never joined.
  p.radius = std::min(atLeast(radius, 0.05f), largest);
  p.height = atLeast(height, 0.1f);
  p.speed = atLeast(speed, 0);
  p.acceleration = atLeast(acceleration, 0);
  p.angularSpeed = atLeast(angularSpeed, 0);
  p.stoppingDistance = atLeast(stoppingDistance, 0);
  // The default -1 turns into all 32 bits set and is cut to the 16 areas there are, so a change in
  // the higher bits alone does not count as a new setting.
  p.areaMask = static_cast<uint32_t>(areaMask) & nav::kAllAreas;
  return p;
}

void NavMeshAgent::onEnable() {
  if (NavigationSystem* sys = NavigationSystem::of(engine())) sys->enroll(*this);
}

void NavMeshAgent::onDisable() {
  if (NavigationSystem* sys = NavigationSystem::of(engine())) sys->withdraw(*this);
  // Cleared last because withdraw() needs the id to take the agent out of the crowd. With no
  // system to withdraw from, this is what forgets the id.
  id_ = {};
}

// Not a plain getter: it can build the mesh, move the object onto it and send pending changes, so
// even the const queries may have these effects. A null result covers no system, a disabled agent,
// no crowd and an agent the crowd refused.
nav::NavAgents* NavMeshAgent::crowd() const {
  NavigationSystem* sys = NavigationSystem::of(engine());
  if (!sys || !isActiveAndEnabled() || !sys->ready()) return nullptr;
  // Queries are const to their callers, but may be the first use that places the agent.
  auto& self = const_cast<NavMeshAgent&>(*this);
  // An agent refused by this crowd already carries its epoch, so it is not tried again on each
  // query. It gets another chance with the next crowd, on being enabled again, or through Warp().
  if (epoch_ != sys->epoch_) sys->join(self);
  if (!id_ || !sys->crowd_->isValid(id_)) return nullptr;
  self.pull(*sys->crowd_);
  return sys->crowd_.get();
}

// Sends only what differs from the last exchange. It needs a valid id_, which crowd() and
// NavigationSystem::sync() check first.
void NavMeshAgent::pull(nav::NavAgents& c) {
  const nav::AgentParams p = params();
  if (!sameParams(p, pushed_)) {
    try {
      c.setParams(id_, p);
      // A new stopping distance is judged afresh, even by an agent that had arrived.
      if (p.stoppingDistance != pushed_.stoppingDistance) c.setStoppingDistance(id_, p.stoppingDistance);
    } catch (const nav::NavError& e) {
      engine().log().warn("NavMeshAgent on \"" + gameObject().path() + "\": " + e.what());
    }
    // Recorded even when the crowd refused the values, so a bad setting is logged once per change
    // instead of on each pull.
    pushed_ = p;
  }
  if (isStopped != pushedStopped_) {
    c.setStopped(id_, isStopped);
    pushedStopped_ = isStopped;
  }
  if (updatePosition) {
    // Compared with where the agent last put the object, so a difference means that other code
    // moved it. With updatePosition off, the object's moves are ignored.
    const Vec3 now = transform().position();
    const float moved = glm::length(now - written_);
    if (moved > kMovedEpsilon) {
      // The crowd works with the point on the mesh: an object at height 1.5 with a baseOffset of
      // 0.5 gives a foot at 1.0. A change of baseOffset alone sends nothing here and shows at the
      // next push().
      const Vec3 foot = now - Vec3(0, baseOffset, 0);
      if (moved > kJumpDistance)
        c.warp(id_, foot);
      else
        c.setPosition(id_, foot);
      written_ = now;
    }
  }
  if (updateRotation) {
    const Quat now = transform().rotation();
    if (math::angle(now, writtenRotation_) > 0.01f) {
      c.setRotation(id_, now);
      writtenRotation_ = now;
    }
  }
}

void NavMeshAgent::push(nav::NavAgents& c) {
  if (updatePosition) placeAt(c.position(id_));
  if (updateRotation) {
    transform().setRotation(c.rotation(id_));
    // Read back from the transform because pull() compares with a later reading; rounding inside
    // the transform then does not pass for a turn by code.
    writtenRotation_ = transform().rotation();
  }
}

// Checks updatePosition itself, since join() and Warp() call it without asking. It also refreshes
// written_, without which the next pull() would send the agent's own move back as a move by code.
void NavMeshAgent::placeAt(const Vec3& onMesh) {
  if (!updatePosition) return;
  transform().setPosition(onMesh + Vec3(0, baseOffset, 0));
  written_ = transform().position();
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
  nav::NavAgents* c = crowd();
  if (!c || !c->setDestination(id_, target)) return false;
  // Keeps the point as asked for, not the one on the mesh, so that join() can look for it afresh
  // on a rebuilt mesh.
  target_ = target;
  return true;
}

Vec3 NavMeshAgent::destination() const {
  if (nav::NavAgents* c = crowd()) return c->destination(id_);
  return target_.value_or(transform().position());
}

void NavMeshAgent::ResetPath() {
  // Cleared before crowd() is called, because that may join a new crowd and join() would hand the
  // old target over again. It also keeps a later join from reviving the target when there is no
  // crowd now.
  target_.reset();
  if (nav::NavAgents* c = crowd()) c->resetPath(id_);
}

bool NavMeshAgent::Warp(const Vec3& position) {
  if (nav::NavAgents* c = crowd()) {
    if (!c->warp(id_, position - Vec3(0, baseOffset, 0))) return false;
    placeAt(c->position(id_));
    return true;
  }
  // Not on a mesh yet: try to join it where it is sent.
  NavigationSystem* sys = NavigationSystem::of(engine());
  if (!sys || !isActiveAndEnabled() || !sys->crowd_) return false;
  // Checked before the object is moved, so a warp to a place with no mesh within 4 metres returns
  // false and leaves the object where it was.
  if (!sys->samplePosition(position - Vec3(0, baseOffset, 0), 4.0f, params().areaMask)) return false;
  // join() takes the foot from the transform, so the object has to move first, here even with
  // updatePosition off.
  transform().setPosition(position);
  epoch_ = 0;
  return sys->join(*this);
}

void NavMeshAgent::Stop() {
  isStopped = true;
  // Called for its pull(), which passes the flag on at once. Without a crowd the flag stays in the
  // field until join() reads it.
  crowd();
}

void NavMeshAgent::Resume() {
  isStopped = false;
  crowd();
}

float NavMeshAgent::remainingDistance() const {
  nav::NavAgents* c = crowd();
  // Zero also stands for having no crowd, so it does not show arrival by itself; isOnNavMesh()
  // tells the two apart.
  return c ? c->remainingDistance(id_) : 0.0f;
}

Vec3 NavMeshAgent::desiredVelocity() const {
  nav::NavAgents* c = crowd();
  return c ? c->desiredVelocity(id_) : Vec3(0);
}

Vec3 NavMeshAgent::velocity() const {
  nav::NavAgents* c = crowd();
  return c ? c->velocity(id_) : Vec3(0);
}

void NavMeshAgent::setVelocity(const Vec3& v) {
  if (nav::NavAgents* c = crowd()) c->setVelocity(id_, v);
}

bool NavMeshAgent::hasPath() const {
  nav::NavAgents* c = crowd();
  return c && c->hasPath(id_);
}

bool NavMeshAgent::pathPending() const {
  nav::NavAgents* c = crowd();
  return c && c->pathPending(id_);
}

nav::NavPathStatus NavMeshAgent::pathStatus() const {
  nav::NavAgents* c = crowd();
  return c ? c->pathStatus(id_) : nav::NavPathStatus::Invalid;
}

bool NavMeshAgent::isOnNavMesh() const { return crowd() != nullptr; }

// Fields are written straight to the members and reach the crowd, clamped, at the next pull().
// Properties run the methods, so even reading one can build the mesh and place the agent.
void NavMeshAgent::describe(TypeBuilder<NavMeshAgent>& t) {
  using A = NavMeshAgent;
  t.field("speed", &A::speed).field("acceleration", &A::acceleration).field("angularSpeed", &A::angularSpeed);
  t.field("stoppingDistance", &A::stoppingDistance).field("radius", &A::radius).field("height", &A::height);
  t.field("baseOffset", &A::baseOffset).field("isStopped", &A::isStopped);
  t.field("updatePosition", &A::updatePosition).field("updateRotation", &A::updateRotation);
  t.field("areaMask", &A::areaMask);
  t.property<Vec3>(
      "destination", [](const A& a) { return a.destination(); }, [](A& a, Vec3 v) { a.SetDestination(v); });
  t.property<Vec3>(
      "velocity", [](const A& a) { return a.velocity(); }, [](A& a, Vec3 v) { a.setVelocity(v); });
  t.property<float>(
      "remainingDistance", [](const A& a) { return a.remainingDistance(); }, readOnly<float>);
  t.property<Vec3>(
      "desiredVelocity", [](const A& a) { return a.desiredVelocity(); }, readOnly<Vec3>);
  t.property<bool>(
      "hasPath", [](const A& a) { return a.hasPath(); }, readOnly<bool>);
  t.property<bool>(
      "pathPending", [](const A& a) { return a.pathPending(); }, readOnly<bool>);
  t.property<bool>(
      "isOnNavMesh", [](const A& a) { return a.isOnNavMesh(); }, readOnly<bool>);
  t.op("SetDestination", &A::SetDestination).op("ResetPath", &A::ResetPath).op("Warp", &A::Warp);
  t.op("Stop", &A::Stop).op("Resume", &A::Resume);
}

}  // namespace platform
