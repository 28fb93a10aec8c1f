#pragma once
#include "platform/render/Glm.h"

#include <limits>

namespace platform::render {

// Axis-aligned box. A default one is empty and grows to hold every point it encapsulates.
struct Bounds {
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{std::numeric_limits<float>::lowest()};

  bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
  void encapsulate(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  // The box around this box after `transform` (which may rotate it).
  Bounds transformed(const glm::mat4& transform) const {
    Bounds out;
    if (empty()) return out;
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 p{corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y, corner & 4 ? max.z : min.z};
      out.encapsulate(glm::vec3(transform * glm::vec4(p, 1)));
    }
    return out;
  }
};

}  // namespace platform::render
