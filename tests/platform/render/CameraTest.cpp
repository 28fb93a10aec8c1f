/*
 * Pins down the camera's conventions by projecting known points onto an 800 by 600 screen, whose
 * centre is pixel (400, 300). Position, field of view and rotation are checked from world to
 * screen; rays are checked by projecting a point on them back to the pixel they came from.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

namespace platform::render {
namespace {

constexpr glm::ivec2 screen{800, 600};

// glm takes w first, so the default {1, 0, 0, 0} is no rotation.
Camera cameraAt(glm::vec3 position, glm::quat rotation = {1, 0, 0, 0}) {
  Camera camera;
  camera.position = position;
  camera.rotation = rotation;
  return camera;
}

TEST(Camera, PointsAheadLandWhereTheConventionSays) {
  // Looking along +Z from the origin: +X appears to the right, +Y upwards (smaller pixel y).
  const Camera camera = cameraAt({0, 0, 0});
  struct Case {
    glm::vec3 world;
    glm::vec2 expected;  // -1: left/top half, 0: centre, +1: right/bottom half
  };
  const Case cases[] = {
      {{0, 0, 10}, {0, 0}},  {{3, 0, 10}, {1, 0}},  {{-3, 0, 10}, {-1, 0}},
      {{0, 3, 10}, {0, -1}}, {{0, -3, 10}, {0, 1}},
  };
  for (const Case& c : cases) {
    const glm::vec3 p = camera.worldToScreenPoint(c.world, screen);
    for (int axis = 0; axis < 2; ++axis) {
      const float centre = axis == 0 ? 400.0f : 300.0f;
      if (c.expected[axis] == 0) {
        EXPECT_NEAR(p[axis], centre, 1e-3f);
      } else if (c.expected[axis] > 0) {
        EXPECT_GT(p[axis], centre + 1);
      } else {
        EXPECT_LT(p[axis], centre - 1);
      }
    }
    // Depth is measured along the view direction, not in a straight line to the point: (3, 0, 10)
    // also gives 10.
    EXPECT_NEAR(p.z, 10, 1e-4f);
  }
  EXPECT_LT(camera.worldToScreenPoint({0, 0, -5}, screen).z, 0) << "behind the camera";
}

TEST(Camera, FieldOfViewIsVerticalAndReachesTheScreenEdge) {
  Camera camera = cameraAt({0, 0, 0});
  camera.fieldOfView = 90;
  // At 90 degrees the top edge is at 45 degrees up: y = z.
  EXPECT_NEAR(camera.worldToScreenPoint({0, 5, 5}, screen).y, 0, 1e-2f);
  // Were the 90 degrees horizontal, the edge of this 4:3 screen would lie at y = 0.75 z and the
  // point at pixel 700.
  EXPECT_NEAR(camera.worldToScreenPoint({0, -5, 5}, screen).y, 600, 1e-2f);
}

TEST(Camera, RotationTurnsTheView) {
  // Yawed 90 degrees about +Y, the camera looks along +X.
  const Camera camera = cameraAt({1, 2, 3}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  EXPECT_NEAR(glm::distance(camera.forward(), glm::vec3(1, 0, 0)), 0, 1e-5f);
  // Ten units along +X from the camera, so the point is at the centre with depth 10.
  const glm::vec3 ahead = camera.worldToScreenPoint({11, 2, 3}, screen);
  EXPECT_NEAR(ahead.x, 400, 1e-2f);
  EXPECT_NEAR(ahead.y, 300, 1e-2f);
  EXPECT_NEAR(ahead.z, 10, 1e-4f);
}

TEST(Camera, ScreenRaysGoBackThroughTheirPixels) {
  Camera camera =
      cameraAt({2, 1, -4}, glm::angleAxis(glm::radians(30.0f), glm::normalize(glm::vec3(1, 1, 0))));
  // Leaves out the left quarter: the view covers x from 200 to 800, which puts its centre at 200 +
  // 600 / 2 = 500.
  camera.viewport = {0.25f, 0, 0.75f, 1};
  for (const glm::vec2 pixel : {glm::vec2(500, 300), glm::vec2(210, 20), glm::vec2(790, 590)}) {
    const Camera::Ray ray = camera.screenPointToRay(pixel, screen);
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
    // The distance 20 is arbitrary, as points ahead along one ray share a pixel.
    const glm::vec3 back = camera.worldToScreenPoint(ray.origin + ray.direction * 20.0f, screen);
    EXPECT_NEAR(back.x, pixel.x, 0.05f);
    EXPECT_NEAR(back.y, pixel.y, 0.05f);
  }
  const Camera::Ray centre = camera.screenPointToRay({500, 300}, screen);
  // Two unit vectors have a dot product of 1 when they point the same way.
  EXPECT_NEAR(glm::dot(centre.direction, camera.forward()), 1, 1e-5f);
}

}  // namespace
}  // namespace platform::render
