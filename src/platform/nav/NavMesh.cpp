/*
 * Defines the virtual destructor through which backend meshes are deleted.
 */
#include "platform/nav/NavMesh.h"

namespace platform::nav {

NavMesh::~NavMesh() = default;

}  // namespace platform::nav
