#pragma once
// Detour reads a tile as it lies in memory and trusts every count and index in it; a file
// from disk is never that trustworthy. This checks a tile as our builder writes it (one
// tile, no off-mesh links) against its own size before Detour sees a byte of it.
#include <cstddef>
#include <string>

namespace platform::nav {

// An empty string for a sound tile, or what is wrong with it.
std::string checkDetourTile(const unsigned char* data, size_t size);

}  // namespace platform::nav
