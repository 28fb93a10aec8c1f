#pragma once
// Private to the Recast backend: voxelises walkable geometry and returns one Detour tile.
#include <vector>

#include "platform/nav/NavGeometry.h"

namespace platform::nav {

class RecastBuilder {
 public:
  // The Detour tile data for `geometry`; throws NavError when nothing walkable comes out or
  // the settings cannot work.
  static std::vector<unsigned char> build(const NavGeometry& geometry,
                                          const NavBuildSettings& settings);
  static void validate(const NavBuildSettings& settings);
};

}  // namespace platform::nav
