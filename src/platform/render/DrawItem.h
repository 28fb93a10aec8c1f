#pragma once
#include "platform/render/Glm.h"
#include "platform/render/Material.h"
#include "platform/render/ResourceId.h"

namespace platform::render {

// One mesh to draw this frame, placed by its object's world matrix.
struct DrawItem {
  MeshId mesh;
  glm::mat4 world{1};
  Material material;
};

}  // namespace platform::render
