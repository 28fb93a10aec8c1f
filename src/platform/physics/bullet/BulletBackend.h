#pragma once
// The Bullet backend of the physics server. Bullet itself stays behind this door: callers
// see only PhysicsWorld.
#include <memory>

#include "platform/physics/PhysicsWorld.h"

namespace platform::physics {

std::unique_ptr<PhysicsWorld> createBulletWorld(const WorldSettings& settings = {});

}  // namespace platform::physics
