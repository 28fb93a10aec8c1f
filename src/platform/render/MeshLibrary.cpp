/*
 * Keeps one renderer mesh per key and hands out its id again on later requests. The destructor
 * gives every mesh back, so the renderer must outlive the library.
 */
#include "platform/render/MeshLibrary.h"

#include "platform/render/Renderer.h"

#include <cstring>

namespace platform::render {

std::uint64_t hashBytes(const void* data, std::size_t bytes, std::uint64_t hash) {
  const auto* p = static_cast<const unsigned char*>(data);
  // Passing one call's result as the next call's `hash` continues the same sum; zero bytes leave
  // it unchanged.
  for (std::size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  return hash;
}

std::size_t MeshKeyHash::operator()(const MeshKey& key) const noexcept {
  std::uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(key.shape);
  for (int i = 0; i < 3; ++i) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &key.dimensions[i], sizeof bits);
    mix(bits);
  }
  mix(key.content);
  return static_cast<std::size_t>(h);
}

MeshLibrary::~MeshLibrary() {
  for (const auto& [key, mesh] : meshes_) renderer_.destroyMesh(mesh);
}

MeshId MeshLibrary::find(const MeshKey& key) const {
  const auto found = meshes_.find(key);
  return found == meshes_.end() ? MeshId{} : found->second;
}

MeshId MeshLibrary::add(const MeshKey& key, const MeshData& mesh) {
  // Only the key is compared, so meshes that differ need different keys.
  if (const MeshId existing = find(key)) return existing;
  // Creating comes before storing: if it throws, the map has no entry for the key.
  const MeshId id = renderer_.createMesh(mesh);
  meshes_[key] = id;
  return id;
}

}  // namespace platform::render
