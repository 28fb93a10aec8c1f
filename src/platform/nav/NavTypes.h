#pragma once
// Value types of the navigation server: build settings, query answers, agent ids and
// parameters. Plain data; no Recast or Detour type ever shows up here.
// The engine's math header forces the same glm layout; keep the two in step.
#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::nav {

using Vec3 = glm::vec3;
using Quat = glm::quat;

// Areas 0..15. Walkable ground is area 0; triangles marked not walkable still block, but
// nothing walks on them. Area masks have bit n for area n.
inline constexpr int kAreaCount = 16;
// Scenery further than this from the origin (in metres, on any axis) is refused: float
// voxel maths loses the centimetres Recast needs out there, and no level of ours is that big.
inline constexpr float kMaxWorldExtent = 10000.0f;
inline constexpr int kWalkableArea = 0;
inline constexpr int kNotWalkableArea = 1;
inline constexpr uint32_t kAllAreas = 0xFFFFu;
constexpr uint32_t areaBit(int area) { return 1u << area; }

// Thrown for impossible settings, geometry that builds nothing, damaged cache data, stale
// agent ids and full crowds. Nothing is changed when it is thrown.
class NavError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct NavBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float maxClimb = 0.4f;   // highest step an agent walks up
  float maxSlope = 45.0f;  // degrees
  float cellSize = 0.2f;   // horizontal voxel size: smaller is finer and slower
  float cellHeight = 0.1f;
  bool operator==(const NavBuildSettings&) const = default;
};

struct NavBounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
};

struct NavHit {
  Vec3 position{0.0f};
  Vec3 normal{0.0f};  // raycast: the wall that stopped the ray
  float distance = 0.0f;
  int area = kWalkableArea;
};

enum class NavPathStatus {
  Complete,  // reaches the target
  Partial,   // the target cannot be reached; ends as close to it as the mesh allows
  Invalid,   // start or target is not near the mesh
};

struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<Vec3> corners;  // start, every turn, end
  float length() const;
};

struct AgentId {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const AgentId&) const = default;
};

struct AgentParams {
  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;             // metres per second
  float acceleration = 8.0f;      // metres per second squared
  float angularSpeed = 120.0f;    // degrees per second the facing turns towards the motion
  float stoppingDistance = 0.0f;  // brakes once the destination is this close
  uint32_t areaMask = kAllAreas;
};

struct CrowdSettings {
  int maxAgents = 128;
  float maxAgentRadius = 2.0f;
};

}  // namespace platform::nav
