// The navigation cache file: whatever bytes a cache holds, loading refuses them with a
// NavError or gives a mesh that answers queries and carries agents. An input whose first
// byte is odd is a Detour tile that the harness wraps in a cache header with a matching
// checksum, as a crafted file would: the checksum must buy it no trust.
#include <cstdint>
#include <vector>

#include "platform/nav/NavAgents.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/recast/RecastBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::nav;
  if (size == 0) return 0;
  const std::vector<uint8_t> rest(data + 1, data + size);
  const std::vector<uint8_t> bytes = data[0] % 2 ? cacheFileBytes(rest, NavBuildSettings{}) : rest;
  try {
    auto mesh = loadRecastNavMesh(bytes);
    const NavBounds b = mesh->bounds();
    const Vec3 mid = (b.min + b.max) * 0.5f;
    mesh->samplePosition(mid, 5.0f, kAllAreas);
    mesh->findPath(b.min, b.max, kAllAreas);
    mesh->raycast(mid, b.max, kAllAreas);
    auto agents = mesh->createAgents({4, 2.0f});
    const auto id = agents->add(mid, {});
    agents->setDestination(id, b.max);
    agents->step(0.1f);
  } catch (const NavError&) {
    // The one way a bad file may end: refused, then set aside by the cache.
  }
  return 0;
}
