#include "platform/nav/recast/DetourCrowdAgents.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <DetourCommon.h>

#include "platform/nav/recast/RecastNavMesh.h"

namespace platform::nav {
namespace {

// DetourCrowd slows down ever more gently as it closes in; within this it counts as there.
constexpr float kArriveTolerance = 0.05f;
// An agent that has arrived walks back once pushed this far past its stopping distance.
constexpr float kResumeSlack = 0.5f;
// Slower than this an agent keeps its facing instead of turning to every jitter.
constexpr float kTurnMinSpeed = 0.1f;
// DetourCrowd's recommended reach for neighbour checks, in agent radii.
constexpr float kWalkingReach = 12.0f;
// How far an agent may have moved for a path search made earlier to answer again.
constexpr float kSearchReuse = 0.05f;
// While its path is planned, an agent at least this far from its destination in a straight
// line answers with that straight distance.
constexpr float kPlannedFar = 20.0f;
// Beyond touching distance and a step's closing speed, how far a standing agent looks for
// neighbours to be pushed apart from.
constexpr float kStandingReachSlack = 0.25f;
constexpr float kPi = std::numbers::pi_v<float>;

[[noreturn]] void fail(const std::string& what) { throw NavError("navigation: " + what); }

bool finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string describe(const Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

bool pending(const dtCrowdAgent& a) {
  return a.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         a.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         a.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

Vec3 vec(const float* v) { return {v[0], v[1], v[2]}; }

// Wants no speed: told to stand (a zero velocity request: stopped, or arrived and braking),
// or never given anywhere to go. DetourCrowd steers neither of them and lets avoidance pick
// nothing but a standstill for them.
bool standing(const dtCrowdAgent& a) {
  const auto zero = [](const float* v) { return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f; };
  if (a.targetState == DT_CROWDAGENT_TARGET_VELOCITY) return zero(a.targetPos);
  return a.targetState == DT_CROWDAGENT_TARGET_NONE && a.desiredSpeed == 0.0f && zero(a.dvel);
}

// The walk through the crowd's next few corners: never more than the remaining distance,
// and cheap, so most agents are known to be far from arrival without a full path walk.
float cornerDistance(const dtCrowdAgent& a) {
  float total = 0.0f;
  const float* from = a.npos;
  for (int i = 0; i < a.ncorners; ++i) {
    total += dtVdist(from, &a.cornerVerts[3 * i]);
    from = &a.cornerVerts[3 * i];
  }
  return total;
}

}  // namespace

DetourCrowdAgents::DetourCrowdAgents(RecastNavMesh& mesh, const CrowdSettings& settings)
    : mesh_(mesh), settings_(settings) {
  if (settings.maxAgents <= 0) fail("a crowd needs room for at least one agent");
  if (!std::isfinite(settings.maxAgentRadius) || settings.maxAgentRadius <= 0.0f) {
    fail("the crowd's largest agent radius must be positive");
  }
  crowd_.reset(dtAllocCrowd());
  if (!crowd_ || !crowd_->init(settings.maxAgents, settings.maxAgentRadius, &mesh.detour())) {
    fail("crowd set-up failed");
  }
  // Medium avoidance quality: enough to part a squad in a corridor, cheap enough for 200.
  dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(0);
  avoidance.velBias = 0.5f;
  avoidance.adaptiveDivs = 5;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 1;
  crowd_->setObstacleAvoidanceParams(0, &avoidance);
  filterFor(kAllAreas);
}

DetourCrowdAgents::~DetourCrowdAgents() = default;

// --- Slots ---------------------------------------------------------------------------------

bool DetourCrowdAgents::isValid(AgentId id) const {
  return id.index < slots_.size() && slots_[id.index].alive &&
         slots_[id.index].generation == id.generation;
}

DetourCrowdAgents::Slot& DetourCrowdAgents::slot(AgentId id) {
  if (!isValid(id)) {
    fail("stale or unknown agent #" + std::to_string(id.index) + " (generation " +
         std::to_string(id.generation) + ")");
  }
  return slots_[id.index];
}

const DetourCrowdAgents::Slot& DetourCrowdAgents::slot(AgentId id) const {
  return const_cast<DetourCrowdAgents*>(this)->slot(id);
}

dtCrowdAgent& DetourCrowdAgents::agent(const Slot& s) const {
  return *crowd_->getEditableAgent(s.crowdIndex);
}

unsigned char DetourCrowdAgents::filterFor(uint32_t areaMask) {
  const uint32_t mask = areaMask & kAllAreas;
  for (size_t i = 0; i < filterMasks_.size(); ++i) {
    if (filterMasks_[i] == mask) return static_cast<unsigned char>(i);
  }
  if (filterMasks_.size() >= static_cast<size_t>(DT_CROWD_MAX_QUERY_FILTER_TYPE)) {
    fail("a crowd takes at most " + std::to_string(DT_CROWD_MAX_QUERY_FILTER_TYPE) +
         " different area masks");
  }
  *crowd_->getEditableFilter(static_cast<int>(filterMasks_.size())) = mesh_.filter(mask);
  filterMasks_.push_back(mask);
  return static_cast<unsigned char>(filterMasks_.size() - 1);
}

void DetourCrowdAgents::validate(const AgentParams& p) const {
  auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0.0f; };
  if (!nonNegative(p.radius) || p.radius == 0.0f || p.radius > settings_.maxAgentRadius) {
    fail("agent radius must be positive and at most " + std::to_string(settings_.maxAgentRadius));
  }
  if (!nonNegative(p.height) || p.height == 0.0f) fail("agent height must be positive");
  if (!nonNegative(p.speed)) fail("agent speed must not be negative");
  if (!nonNegative(p.acceleration)) fail("agent acceleration must not be negative");
  if (!nonNegative(p.angularSpeed)) fail("agent angular speed must not be negative");
  if (!nonNegative(p.stoppingDistance)) fail("agent stopping distance must not be negative");
}

void DetourCrowdAgents::noteLimits(const AgentParams& p) {
  largestRadius_ = std::max(largestRadius_, p.radius);
  largestSpeed_ = std::max(largestSpeed_, p.speed);
}

// A standing agent wants no speed, so neither separation nor avoidance can move it; its
// neighbours count only when they touch it, to be pushed apart from. It looks for them no
// farther than touching distance after a step of the fastest agent, instead of its walking
// reach: the neighbour grid's work grows with the square of the reach, and a crowd of
// standing soldiers spent most of its update there. (The grid hands back at most 32
// candidates, in cell order, before the nearest are picked: in a dense crowd the walking
// reach could miss a neighbour that touched; the short one rarely does.) A neighbour's reach
// is its own, so walkers still see, avoid and shove standing agents.
void DetourCrowdAgents::fitQueryRanges(float dt) {
  for (const Slot& s : slots_) {
    if (!s.alive) continue;
    dtCrowdAgent& a = agent(s);
    const float walking = s.params.radius * kWalkingReach;
    const float touching =
        s.params.radius + largestRadius_ + 2.0f * largestSpeed_ * dt + kStandingReachSlack;
    const bool stands = standing(a);
    const float reach = stands ? std::min(walking, touching) : walking;
    // Walls were gathered for the shorter reach while it stood: gather them afresh.
    if (reach > a.params.collisionQueryRange) a.boundary.reset();
    a.params.collisionQueryRange = reach;
    // Avoidance picks among velocities no faster than the agent wants to go, so for one that
    // wants none it samples nothing but a standstill (a tenth of the crowd's update for a crowd
    // that mostly stands and shoots): it is left out, and the wished standstill taken as it is.
    if (stands) a.params.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
    else a.params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  }
}

// Every agent's parameters reach Detour through here, so the crowd's limits are noted here.
dtCrowdAgentParams DetourCrowdAgents::detourParams(const AgentParams& p) {
  noteLimits(p);
  dtCrowdAgentParams d{};
  d.radius = p.radius;
  d.height = p.height;
  d.maxAcceleration = p.acceleration;
  d.maxSpeed = p.speed;
  // DetourCrowd's recommended reach for neighbour checks and path shortcuts.
  d.collisionQueryRange = p.radius * kWalkingReach;
  d.pathOptimizationRange = p.radius * 30.0f;
  d.separationWeight = 2.0f;
  d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  d.obstacleAvoidanceType = 0;
  d.queryFilterType = filterFor(p.areaMask);
  return d;
}

// --- Agents --------------------------------------------------------------------------------

AgentId DetourCrowdAgents::add(const Vec3& position, const AgentParams& params) {
  validate(params);
  Vec3 onMesh(0.0f);
  if (!mesh_.snap(position, mesh_.filter(params.areaMask), onMesh)) {
    fail("agent at " + describe(position) + " is not near the navigation mesh");
  }
  const dtCrowdAgentParams d = detourParams(params);
  const int index = crowd_->addAgent(&onMesh.x, &d);
  if (index < 0) fail("the crowd is full (" + std::to_string(settings_.maxAgents) + " agents)");

  uint32_t at;
  if (!free_.empty()) {
    at = free_.back();
    free_.pop_back();
  } else {
    at = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[at];
  const uint32_t generation = s.generation;
  s = Slot{};
  s.generation = generation;
  s.alive = true;
  s.crowdIndex = index;
  s.params = params;
  ++count_;
  return {at, generation};
}

bool DetourCrowdAgents::remove(AgentId id) {
  if (!isValid(id)) return false;
  Slot& s = slots_[id.index];
  crowd_->removeAgent(s.crowdIndex);
  s.alive = false;
  ++s.generation;
  free_.push_back(id.index);
  --count_;
  return true;
}

void DetourCrowdAgents::headFor(Slot& s) {
  s.remainingKnown = false;
  s.searched = false;
  if (s.hasDestination && !s.stopped && !s.arrived) {
    crowd_->requestMoveTarget(s.crowdIndex, s.destinationRef, &s.destination.x);
  }
}

void DetourCrowdAgents::step(float dt) {
  if (!std::isfinite(dt) || dt <= 0.0f) fail("step needs a positive, finite time step");
  fitQueryRanges(dt);
  crowd_->update(dt, nullptr);

  for (Slot& s : slots_) {
    if (!s.alive) continue;
    s.remainingKnown = false;
    const dtCrowdAgent& a = agent(s);

    if (s.hasDestination && !s.stopped) {
      if (a.targetState == DT_CROWDAGENT_TARGET_VALID) {
        const bool reaches = !a.partial && a.corridor.getLastPoly() == s.destinationRef;
        s.status = reaches ? NavPathStatus::Complete : NavPathStatus::Partial;
      } else if (a.targetState == DT_CROWDAGENT_TARGET_FAILED) {
        s.status = NavPathStatus::Invalid;
      }
      // Arrival: brake within the stopping distance; walk back if shoved well out of it.
      const float stopAt = std::max(s.params.stoppingDistance, kArriveTolerance);
      if (!s.arrived && a.targetState == DT_CROWDAGENT_TARGET_VALID &&
          cornerDistance(a) <= stopAt && remaining(s) <= stopAt) {
        s.arrived = true;
        const float zero[3] = {0, 0, 0};
        crowd_->requestMoveVelocity(s.crowdIndex, zero);
        // Told to reach the point itself: the last few centimetres are covered at once.
        if (s.params.stoppingDistance < kArriveTolerance && !a.partial) {
          dtCrowdAgent& moving = agent(s);
          moving.corridor.movePosition(&s.destination.x, &mesh_.query(),
                                       crowd_->getFilter(moving.params.queryFilterType));
          dtVcopy(moving.npos, moving.corridor.getPos());
          dtVset(moving.vel, 0, 0, 0);
          s.remainingKnown = false;
        }
      } else if (s.arrived && glm::length(vec(a.npos) - s.destination) > stopAt + kResumeSlack) {
        s.arrived = false;
        headFor(s);
      }
    }

    // Facing turns towards the motion, no faster than the angular speed.
    const float speed = std::hypot(a.vel[0], a.vel[2]);
    if (speed > kTurnMinSpeed) {
      const float want = std::atan2(a.vel[0], a.vel[2]);
      float delta = std::remainder(want - s.yaw, 2.0f * kPi);
      const float maxTurn = s.params.angularSpeed / 180.0f * kPi * dt;
      delta = std::clamp(delta, -maxTurn, maxTurn);
      s.yaw = std::remainder(s.yaw + delta, 2.0f * kPi);
    }
  }
}

// --- Parameters ----------------------------------------------------------------------------

const AgentParams& DetourCrowdAgents::params(AgentId id) const { return slot(id).params; }

void DetourCrowdAgents::setParams(AgentId id, const AgentParams& params) {
  Slot& s = slot(id);
  validate(params);
  const dtCrowdAgentParams d = detourParams(params);
  s.params = params;
  crowd_->updateAgentParameters(s.crowdIndex, &d);
}

void DetourCrowdAgents::setSpeed(AgentId id, float speed) {
  AgentParams p = slot(id).params;
  p.speed = speed;
  setParams(id, p);
}

void DetourCrowdAgents::setAcceleration(AgentId id, float acceleration) {
  AgentParams p = slot(id).params;
  p.acceleration = acceleration;
  setParams(id, p);
}

void DetourCrowdAgents::setAngularSpeed(AgentId id, float degreesPerSecond) {
  AgentParams p = slot(id).params;
  p.angularSpeed = degreesPerSecond;
  setParams(id, p);
}

void DetourCrowdAgents::setStoppingDistance(AgentId id, float distance) {
  AgentParams p = slot(id).params;
  p.stoppingDistance = distance;
  setParams(id, p);
  Slot& s = slot(id);
  s.arrived = false;  // judged again against the new distance
  headFor(s);
}

// --- Destinations --------------------------------------------------------------------------

bool DetourCrowdAgents::setDestination(AgentId id, const Vec3& target) {
  Slot& s = slot(id);
  Vec3 onMesh(0.0f);
  const dtPolyRef ref = mesh_.snap(target, mesh_.filter(s.params.areaMask), onMesh);
  if (!ref) return false;
  // Asking again for where it already heads (as behaviours do every frame) changes nothing.
  if (s.hasDestination && ref == s.destinationRef && glm::length(onMesh - s.destination) < 1e-3f) {
    return true;
  }
  s.destination = onMesh;
  s.destinationRef = ref;
  s.hasDestination = true;
  s.arrived = false;
  s.status = NavPathStatus::Complete;
  headFor(s);
  return true;
}

Vec3 DetourCrowdAgents::destination(AgentId id) const {
  const Slot& s = slot(id);
  return s.hasDestination ? s.destination : vec(agent(s).npos);
}

void DetourCrowdAgents::resetPath(AgentId id) {
  Slot& s = slot(id);
  s.hasDestination = false;
  s.arrived = false;
  s.status = NavPathStatus::Invalid;
  s.remainingKnown = false;
  s.searched = false;
  crowd_->resetMoveTarget(s.crowdIndex);
}

bool DetourCrowdAgents::isStopped(AgentId id) const { return slot(id).stopped; }

void DetourCrowdAgents::setStopped(AgentId id, bool stopped) {
  Slot& s = slot(id);
  if (s.stopped == stopped) return;
  s.stopped = stopped;
  s.remainingKnown = false;
  if (stopped) {
    // Brakes at the agent's acceleration; the destination waits for resume().
    const float zero[3] = {0, 0, 0};
    crowd_->requestMoveVelocity(s.crowdIndex, zero);
  } else {
    headFor(s);
  }
}

bool DetourCrowdAgents::hasPath(AgentId id) const {
  const Slot& s = slot(id);
  return s.hasDestination && !pathPending(id) && s.status != NavPathStatus::Invalid;
}

bool DetourCrowdAgents::pathPending(AgentId id) const {
  const Slot& s = slot(id);
  return s.hasDestination && !s.stopped && !s.arrived && pending(agent(s));
}

NavPathStatus DetourCrowdAgents::pathStatus(AgentId id) const { return slot(id).status; }

float DetourCrowdAgents::measureRemaining(const Slot& s) const {
  if (!s.hasDestination) return 0.0f;
  const dtCrowdAgent& a = agent(s);
  const Vec3 here = vec(a.npos);
  if (s.arrived) return glm::length(s.destination - here);
  if (!s.stopped && a.targetState == DT_CROWDAGENT_TARGET_VALID && a.corridor.getPathCount() > 0) {
    return alongCorridor(s, a);
  }
  // Still planning, and far: no path there is shorter than the straight line, and one looked
  // for now would cost what Detour spends planning it over the next frames (a crowd sent
  // across the world plans many at once). Nearer, where the way round a wall can make the
  // difference between arrived and not, the way is searched.
  const float straight = glm::length(s.destination - here);
  if (!s.stopped && pending(a) && straight >= kPlannedFar) return straight;
  // Stopped or still planning: the corridor does not reach the destination; search afresh,
  // unless a search towards this destination was made within a few centimetres of here (an
  // agent that waits for its path or stands stopped hardly moves). A path's length changes
  // no more than the start moves, so the answer is that close to a fresh search's.
  if (s.searched && glm::length(here - s.searchedFrom) <= kSearchReuse) return s.searchedLength;
  const NavPath path = mesh_.search(a.corridor.getFirstPoly(), here, s.destinationRef,
                                    s.destination, *crowd_->getFilter(a.params.queryFilterType));
  s.searched = true;
  s.searchedFrom = here;
  s.searchedLength = path.status == NavPathStatus::Invalid ? straight : path.length();
  return s.searchedLength;
}

// The straight path along the corridor: to the crowd's next corners (worked out this step), then
// from the last of them on. What lies beyond a corner is the same straight path for as long as
// the corner and the corridor past it stay as they are, which is most of the way (a corner is
// a corner of the mesh), so its length is kept and measured again only when they change: the
// whole corridor's straight path across a large mesh costs many times the crowd's own step.
float DetourCrowdAgents::alongCorridor(const Slot& s, const dtCrowdAgent& a) const {
  const Vec3 here = vec(a.npos);
  const Vec3 target = vec(a.corridor.getTarget());
  const dtPolyRef* path = a.corridor.getPath();
  const int count = a.corridor.getPathCount();
  const int corners = a.ncorners;
  if (corners == 0) return mesh_.straightLength(here, target, path, count);
  float total = 0.0f;
  const float* from = a.npos;
  for (int i = 0; i < corners; ++i) {
    total += dtVdist(from, &a.cornerVerts[3 * i]);
    from = &a.cornerVerts[3 * i];
  }
  // Each corner stands on an edge the corridor crosses, into the polygon it enters there. The
  // crowd may have changed the corridor since it found its corners: one whose polygon it no
  // longer holds in order is measured afresh. (Where it cut straight past a corner, still
  // holding its polygon, the answer is that step's way by the corner: longer, never shorter.)
  const bool reachesEnd = a.cornerFlags[corners - 1] & DT_STRAIGHTPATH_END;
  const int onCorridor = reachesEnd ? corners - 1 : corners;
  int at = 0;
  for (int i = 0; i < onCorridor; ++i) {
    at = static_cast<int>(std::find(path + at, path + count, a.cornerPolys[i]) - path);
    if (at >= count) return mesh_.straightLength(here, target, path, count);
  }
  if (reachesEnd) return total;
  // The straight path on from the last corner starts at the polygon before the one it enters.
  if (at == 0) return mesh_.straightLength(here, target, path, count);
  const int first = at - 1;
  uint64_t key = 14695981039346656037ull;  // FNV-1a over the polygons past the corner
  for (int i = first; i < count; ++i) key = (key ^ path[i]) * 1099511628211ull;
  const Vec3 corner = vec(from);
  if (!s.tailKnown || s.tailKey != key || s.tailCorner != corner || s.tailTarget != target) {
    s.tailKnown = true;
    s.tailKey = key;
    s.tailCorner = corner;
    s.tailTarget = target;
    s.tailLength = mesh_.straightLength(corner, target, path + first, count - first);
  }
  return total + s.tailLength;
}

float DetourCrowdAgents::remaining(const Slot& s) const {
  if (!s.remainingKnown) {
    s.remaining = measureRemaining(s);
    s.remainingKnown = true;
  }
  return s.remaining;
}

float DetourCrowdAgents::remainingDistance(AgentId id) const { return remaining(slot(id)); }

// --- Motion --------------------------------------------------------------------------------

Vec3 DetourCrowdAgents::position(AgentId id) const { return vec(agent(slot(id)).npos); }

void DetourCrowdAgents::setPosition(AgentId id, const Vec3& position) {
  Slot& s = slot(id);
  if (!finite(position)) fail("agent position is not a finite vector");
  dtCrowdAgent& a = agent(s);
  if (a.state == DT_CROWDAGENT_STATE_INVALID) return;
  // Slides along the surface from where it was, as the crowd itself moves agents.
  a.corridor.movePosition(&position.x, &mesh_.query(), crowd_->getFilter(a.params.queryFilterType));
  dtVcopy(a.npos, a.corridor.getPos());
  s.remainingKnown = false;
}

bool DetourCrowdAgents::warp(AgentId id, const Vec3& position) {
  Slot& s = slot(id);
  Vec3 onMesh(0.0f);
  if (!mesh_.snap(position, mesh_.filter(s.params.areaMask), onMesh)) return false;
  const dtCrowdAgentParams d = detourParams(s.params);
  crowd_->removeAgent(s.crowdIndex);
  s.crowdIndex = crowd_->addAgent(&onMesh.x, &d);  // the slot just freed: cannot fail
  s.arrived = false;
  headFor(s);
  return true;
}

Quat DetourCrowdAgents::rotation(AgentId id) const {
  return glm::angleAxis(slot(id).yaw, Vec3(0.0f, 1.0f, 0.0f));
}

void DetourCrowdAgents::setRotation(AgentId id, const Quat& rotation) {
  Slot& s = slot(id);
  const Vec3 forward = rotation * Vec3(0.0f, 0.0f, 1.0f);
  if (std::hypot(forward.x, forward.z) > 1e-6f) s.yaw = std::atan2(forward.x, forward.z);
}

Vec3 DetourCrowdAgents::velocity(AgentId id) const { return vec(agent(slot(id)).vel); }

void DetourCrowdAgents::setVelocity(AgentId id, const Vec3& velocity) {
  Slot& s = slot(id);
  if (!finite(velocity)) fail("agent velocity is not a finite vector");
  dtVcopy(agent(s).vel, &velocity.x);
}

Vec3 DetourCrowdAgents::desiredVelocity(AgentId id) const { return vec(agent(slot(id)).nvel); }

}  // namespace platform::nav
