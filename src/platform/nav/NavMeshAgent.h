#pragma once
// An object that walks the navigation mesh. It joins the NavigationSystem's crowd when it is
// enabled (placed on the mesh below it) and leaves when it is disabled or destroyed. Each
// frame the crowd moves it towards its destination within its speed and acceleration,
// around corners and other agents, and turns it to face where it walks.
//
// Its settings are plain fields, read by scene files and changed by code at any time: they
// reach the crowd before the next step or the next call that depends on them. Moving the
// object by code moves the agent with it (a short move slides along the mesh, a long one
// jumps). In an engine without a NavigationSystem, or off any mesh, it stands still and its
// queries answer as for an agent with no path.
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/nav/NavTypes.h"

namespace platform {
namespace nav {
class NavAgents;
}

template <class T>
class TypeBuilder;
class NavigationSystem;

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;          // metres per second
  float acceleration = 8;      // metres per second squared
  float angularSpeed = 120;    // degrees per second
  float stoppingDistance = 0;  // brakes once the destination is this close
  float radius = 0.5f;
  float height = 2;
  float baseOffset = 0;        // the object's origin stands this far above the mesh
  bool isStopped = false;      // brakes and stands, keeping its destination
  bool updatePosition = true;  // the agent moves its object
  bool updateRotation = true;  // and turns it
  int areaMask = -1;           // bit n walks area n; -1 every area

  // Heads for the walkable point nearest `target`; false (and the old destination kept)
  // when there is none or the agent is not on a mesh.
  bool SetDestination(const Vec3& target);
  // Where it heads (on the mesh), or where it stands when it has no destination.
  Vec3 destination() const;
  void ResetPath();
  // Jumps to the walkable point nearest `position`, keeping its destination.
  bool Warp(const Vec3& position);
  void Stop();
  void Resume();

  float remainingDistance() const;
  Vec3 desiredVelocity() const;
  Vec3 velocity() const;
  void setVelocity(const Vec3& velocity);
  bool hasPath() const;
  bool pathPending() const;
  nav::NavPathStatus pathStatus() const;
  bool isOnNavMesh() const;

  void onEnable() override;
  void onDisable() override;

  static void describe(TypeBuilder<NavMeshAgent>& type);

 private:
  friend class NavigationSystem;
  // The crowd it walks in, brought up to date with the fields and the object; null when it
  // is not on a mesh.
  nav::NavAgents* crowd() const;
  nav::AgentParams params() const;
  // Before a step: fields and moves by code reach the crowd. After it: the object follows.
  void pull(nav::NavAgents& crowd);
  void push(nav::NavAgents& crowd);
  void placeAt(const Vec3& onMesh);

  nav::AgentId id_;
  uint64_t epoch_ = 0;  // the crowd it joined or last tried to join
  bool warnedOffMesh_ = false;
  Vec3 written_{0};  // where it last put its object
  Quat writtenRotation_ = math::identity();
  std::optional<Vec3> target_;  // kept across a rebuild of the mesh
  nav::AgentParams pushed_;
  bool pushedStopped_ = false;
};

}  // namespace platform
