#pragma once
#include "platform/render/Glm.h"

namespace platform::render {

// Light that reaches everything: a sky colour from above blending into a ground colour
// from below, and linear distance fog.
struct Environment {
  glm::vec3 ambientSky{0.42f, 0.45f, 0.50f};
  glm::vec3 ambientGround{0.22f, 0.20f, 0.18f};
  bool fog = false;
  glm::vec3 fogColor{0.6f, 0.65f, 0.7f};
  float fogStart = 30;
  float fogEnd = 150;
};

}  // namespace platform::render
