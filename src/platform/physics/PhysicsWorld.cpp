/*
 * Anchors the abstract world's virtual destructor here and spells ids out as text.
 */
#include "platform/physics/PhysicsWorld.h"

namespace platform::physics {

PhysicsWorld::~PhysicsWorld() = default;

std::string describe(BodyId id) {
  // Formats without checking validity: an empty id gives "body #0 (generation 0)".
  return "body #" + std::to_string(id.index) + " (generation " + std::to_string(id.generation) +
         ")";
}

std::string describe(ColliderId id) {
  return "collider #" + std::to_string(id.index) + " (generation " + std::to_string(id.generation) +
         ")";
}

}  // namespace platform::physics
