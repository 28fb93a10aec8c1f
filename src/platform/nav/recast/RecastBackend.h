#pragma once
// The Recast/Detour backend of the navigation server. Recast builds the mesh, Detour answers
// queries and drives crowds; callers see only NavMesh and NavAgents.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"

namespace platform::nav {

// Counts the changes to how the backend builds a mesh (2: layer regions).
constexpr uint32_t kRecastRecipe = 2;

// Throws NavError for impossible settings or geometry with nothing walkable on it.
std::unique_ptr<NavMesh> buildRecastNavMesh(const NavGeometry& geometry,
                                            const NavBuildSettings& settings = {});
// Loads what NavMesh::serialize() wrote. Throws NavError for data that is not such a mesh.
std::unique_ptr<NavMesh> loadRecastNavMesh(const std::vector<uint8_t>& bytes);
// A cache file around a Detour tile, header and checksum included: what serialize() writes,
// and what a test or fuzzer crafts to show that a matching checksum buys no trust.
std::vector<uint8_t> cacheFileBytes(const std::vector<unsigned char>& tile, const NavBuildSettings& settings);

}  // namespace platform::nav
