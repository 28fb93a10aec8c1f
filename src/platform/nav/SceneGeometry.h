#pragma once
// The static scenery of the running scene as navigation geometry: every solid collider that
// nothing moves (no enabled rigid body on its object or above it, no agent walking with it)
// on an active object of a walkable layer, placed where physics places it.
#include <cstdint>

#include "platform/nav/NavGeometry.h"

namespace platform {

class World;

// Boxes and terrain go in as they are; spheres and capsules as upright eight-sided prisms
// that enclose them. Throws nav::NavError for scenery with impossible numbers (a terrain
// with a height that is not finite).
nav::NavGeometry collectSceneGeometry(const World& world, uint32_t walkableLayers);

}  // namespace platform
