#pragma once
// A crowd of navigation agents on one NavMesh. Each step moves every agent along its path,
// steering around corners and other agents, within its speed and acceleration; the caller
// then copies positions (and facings) onto its objects.
//
// Misuse (stale ids, impossible parameters) throws NavError. Destination and warp requests
// that land nowhere near the mesh return false and change nothing.
#include "platform/nav/NavTypes.h"

namespace platform::nav {

class NavAgents {
 public:
  virtual ~NavAgents();

  // Places an agent on the mesh at the walkable point nearest `position`. Throws NavError
  // when there is none within reach or the crowd is full.
  virtual AgentId add(const Vec3& position, const AgentParams& params) = 0;
  virtual bool remove(AgentId agent) = 0;
  virtual bool isValid(AgentId agent) const = 0;
  virtual int count() const = 0;

  virtual void step(float dt) = 0;

  virtual const AgentParams& params(AgentId agent) const = 0;
  virtual void setParams(AgentId agent, const AgentParams& params) = 0;
  virtual void setSpeed(AgentId agent, float speed) = 0;
  virtual void setAcceleration(AgentId agent, float acceleration) = 0;
  virtual void setAngularSpeed(AgentId agent, float degreesPerSecond) = 0;
  virtual void setStoppingDistance(AgentId agent, float distance) = 0;

  // Heads for the walkable point nearest `target`; false when there is none.
  virtual bool setDestination(AgentId agent, const Vec3& target) = 0;
  // Where the agent is heading (on the mesh), or where it stands when it has no destination.
  virtual Vec3 destination(AgentId agent) const = 0;
  virtual void resetPath(AgentId agent) = 0;
  // A stopped agent brakes and stands, keeping its destination for when it resumes.
  virtual bool isStopped(AgentId agent) const = 0;
  virtual void setStopped(AgentId agent, bool stopped) = 0;
  void stop(AgentId agent) { setStopped(agent, true); }
  void resume(AgentId agent) { setStopped(agent, false); }

  virtual bool hasPath(AgentId agent) const = 0;
  virtual bool pathPending(AgentId agent) const = 0;
  virtual NavPathStatus pathStatus(AgentId agent) const = 0;
  // Along the path, to the destination (or the end of a partial path); 0 without one. While a
  // way to a destination 20 m or more off in a straight line is still planned, that straight
  // distance (no way there is shorter).
  virtual float remainingDistance(AgentId agent) const = 0;

  virtual Vec3 position(AgentId agent) const = 0;
  // The object was moved by code: the agent follows along the mesh surface.
  virtual void setPosition(AgentId agent, const Vec3& position) = 0;
  // Jumps to the walkable point nearest `position`, keeping its destination; false when
  // there is none.
  virtual bool warp(AgentId agent, const Vec3& position) = 0;
  // Facing about the vertical axis, turned towards the motion at the angular speed.
  virtual Quat rotation(AgentId agent) const = 0;
  virtual void setRotation(AgentId agent, const Quat& rotation) = 0;
  virtual Vec3 velocity(AgentId agent) const = 0;
  virtual void setVelocity(AgentId agent, const Vec3& velocity) = 0;
  // The velocity the agent wants this step, after avoiding others.
  virtual Vec3 desiredVelocity(AgentId agent) const = 0;
};

}  // namespace platform::nav
