#pragma once
#include "platform/render/Camera.h"
#include "platform/render/DrawItem.h"
#include "platform/render/Environment.h"
#include "platform/render/Light.h"
#include "platform/render/Overlay.h"

#include <vector>

namespace platform::render {

// Everything one frame shows, filled by the engine between two presents.
struct Frame {
  Camera camera;
  Environment environment;
  DirectionalLight sun;
  std::vector<Light> lights;    // point and spot lights
  std::vector<DrawItem> draws;  // the 3D view, any order
  Overlay overlay;              // the UI, drawn over the 3D view in order

  // Forgets the lists (lights, draw items, overlay), keeping their memory; camera,
  // environment and sun stay as they were until changed.
  void clearLists() {
    lights.clear();
    draws.clear();
    overlay.clear();
  }
};

}  // namespace platform::render
