#pragma once
// Private to the Recast backend: NavAgents over a dtCrowd. DetourCrowd does the steering
// (corridor, corners, avoidance, acceleration); this class adds what our callers expect on
// top: stopping distance and arrival, stop/resume keeping the destination, remaining
// distance along the path, warps and a facing that turns at the agent's angular speed.
#include <memory>
#include <vector>

#include <DetourCrowd.h>

#include "platform/nav/NavAgents.h"

namespace platform::nav {

class RecastNavMesh;

class DetourCrowdAgents final : public NavAgents {
 public:
  DetourCrowdAgents(RecastNavMesh& mesh, const CrowdSettings& settings);
  ~DetourCrowdAgents() override;

  AgentId add(const Vec3& position, const AgentParams& params) override;
  bool remove(AgentId agent) override;
  bool isValid(AgentId agent) const override;
  int count() const override { return count_; }
  void step(float dt) override;

  const AgentParams& params(AgentId agent) const override;
  void setParams(AgentId agent, const AgentParams& params) override;
  void setSpeed(AgentId agent, float speed) override;
  void setAcceleration(AgentId agent, float acceleration) override;
  void setAngularSpeed(AgentId agent, float degreesPerSecond) override;
  void setStoppingDistance(AgentId agent, float distance) override;

  bool setDestination(AgentId agent, const Vec3& target) override;
  Vec3 destination(AgentId agent) const override;
  void resetPath(AgentId agent) override;
  bool isStopped(AgentId agent) const override;
  void setStopped(AgentId agent, bool stopped) override;
  bool hasPath(AgentId agent) const override;
  bool pathPending(AgentId agent) const override;
  NavPathStatus pathStatus(AgentId agent) const override;
  float remainingDistance(AgentId agent) const override;

  Vec3 position(AgentId agent) const override;
  void setPosition(AgentId agent, const Vec3& position) override;
  bool warp(AgentId agent, const Vec3& position) override;
  Quat rotation(AgentId agent) const override;
  void setRotation(AgentId agent, const Quat& rotation) override;
  Vec3 velocity(AgentId agent) const override;
  void setVelocity(AgentId agent, const Vec3& velocity) override;
  Vec3 desiredVelocity(AgentId agent) const override;

 private:
  struct Slot {
    uint32_t generation = 1;
    bool alive = false;
    int crowdIndex = -1;
    AgentParams params;
    bool stopped = false;
    bool hasDestination = false;
    bool arrived = false;
    Vec3 destination{0.0f};
    dtPolyRef destinationRef = 0;
    NavPathStatus status = NavPathStatus::Invalid;
    float yaw = 0.0f;  // radians about +Y; 0 faces +Z
    // Remaining distance, worked out at most once per step.
    mutable bool remainingKnown = false;
    mutable float remaining = 0.0f;
    // The last fresh search towards this destination (while a path is planned or the agent
    // stands stopped): its length, and from where it was made.
    mutable bool searched = false;
    mutable float searchedLength = 0.0f;
    mutable Vec3 searchedFrom{0.0f};
    // The straight path's length on from the last of the crowd's corners, and what it was
    // measured for: that corner, the corridor's target and the polygons past the corner.
    mutable bool tailKnown = false;
    mutable float tailLength = 0.0f;
    mutable uint64_t tailKey = 0;
    mutable Vec3 tailCorner{0.0f};
    mutable Vec3 tailTarget{0.0f};
  };

  struct CrowdFree {
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
  };

  Slot& slot(AgentId id);
  const Slot& slot(AgentId id) const;
  dtCrowdAgent& agent(const Slot& s) const;
  dtCrowdAgentParams detourParams(const AgentParams& params);
  void noteLimits(const AgentParams& params);
  void fitQueryRanges(float dt);
  unsigned char filterFor(uint32_t areaMask);
  void validate(const AgentParams& params) const;
  void headFor(Slot& s);
  float measureRemaining(const Slot& s) const;
  float alongCorridor(const Slot& s, const dtCrowdAgent& a) const;
  float remaining(const Slot& s) const;

  RecastNavMesh& mesh_;
  CrowdSettings settings_;
  std::unique_ptr<dtCrowd, CrowdFree> crowd_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> filterMasks_;  // crowd filter index -> area mask
  int count_ = 0;
  // The largest radius and speed any agent has had: how near a neighbour must be to touch.
  float largestRadius_ = 0.0f;
  float largestSpeed_ = 0.0f;
};

}  // namespace platform::nav
