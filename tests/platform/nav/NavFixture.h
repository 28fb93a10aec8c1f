#pragma once
// Small levels built in code: a 40 x 40 m floor (top at y = 0) with a wall across its middle
// that leaves a way round at both ends.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/nav/NavAgents.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/recast/RecastBackend.h"

namespace platform::nav::testing {

// The wall: x in [-10, 10], z in [-0.5, 0.5], 2 m high.
inline constexpr float kWallHalfLength = 10.0f;
inline constexpr float kWallHalfThickness = 0.5f;

inline glm::mat4 at(const Vec3& p) { return glm::translate(glm::mat4(1.0f), p); }

inline void addFloor(NavGeometry& g, float half = 20.0f) {
  g.addBox(at({0, -0.5f, 0}), {half, 0.5f, half});
}

inline NavGeometry floorWithWall() {
  NavGeometry g;
  addFloor(g);
  g.addBox(at({0, 1, 0}), {kWallHalfLength, 1, kWallHalfThickness});
  return g;
}

// True when a point stands in the wall's footprint, grown by `margin`.
inline bool inWall(const Vec3& p, float margin = 0.0f) {
  return std::abs(p.x) < kWallHalfLength + margin && std::abs(p.z) < kWallHalfThickness + margin;
}

class NavFixture : public ::testing::Test {
 protected:
  std::unique_ptr<NavMesh> mesh = buildRecastNavMesh(floorWithWall());
};

}  // namespace platform::nav::testing
