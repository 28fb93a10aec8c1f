#pragma once
#include "platform/render/Glm.h"

namespace platform::render {

// The sun: parallel light travelling along `direction`.
struct DirectionalLight {
  bool enabled = true;
  glm::vec3 direction = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.6f));
  glm::vec3 color{1, 0.96f, 0.88f};
  float intensity = 1;
};

enum class LightType { Point, Spot };

// A local light. Its reach fades smoothly to nothing at `range` metres. A spot light shines
// along `direction` in a cone `spotAngle` degrees wide, softening over its outer fifth.
struct Light {
  LightType type = LightType::Point;
  glm::vec3 position{0};
  glm::vec3 direction{0, 0, 1};
  glm::vec3 color{1};
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;
};

}  // namespace platform::render
