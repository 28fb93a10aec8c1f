#pragma once
#include "platform/render/Glm.h"
#include "platform/render/MeshData.h"
#include "platform/render/ResourceId.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace platform::render {

class Renderer;

// Names one mesh among those a scene shares: a shape code of the caller's own and whatever
// numbers make two meshes of that shape differ (dimensions, a hash of the samples).
struct MeshKey {
  std::uint32_t shape = 0;
  glm::vec3 dimensions{0};
  std::uint64_t content = 0;
  bool operator==(const MeshKey&) const = default;
};

// Folds `bytes` into `hash` (FNV-1a): how a MeshKey's content sums up samples or parts.
inline constexpr std::uint64_t kEmptyContent = 1469598103934665603ull;
std::uint64_t hashBytes(const void* data, std::size_t bytes, std::uint64_t hash = kEmptyContent);
template <class T>
std::uint64_t hashValue(const T& value, std::uint64_t hash) {
  return hashBytes(&value, sizeof value, hash);
}

struct MeshKeyHash {
  std::size_t operator()(const MeshKey& key) const noexcept;
};

// The meshes of a renderer that many draw items share: each distinct shape is uploaded once,
// however many objects draw it, so runs of equal meshes become one instanced draw call.
// Destroys its meshes with it.
class MeshLibrary {
 public:
  explicit MeshLibrary(Renderer& renderer) : renderer_(renderer) {}
  ~MeshLibrary();
  MeshLibrary(const MeshLibrary&) = delete;
  MeshLibrary& operator=(const MeshLibrary&) = delete;

  // The mesh made for `key`, or none yet.
  MeshId find(const MeshKey& key) const;
  // Uploads `mesh` for `key`, or returns the mesh `key` already has. Throws RenderError for
  // a malformed mesh, keeping nothing.
  MeshId add(const MeshKey& key, const MeshData& mesh);
  // Distinct meshes uploaded so far.
  std::size_t size() const { return meshes_.size(); }

 private:
  Renderer& renderer_;
  std::unordered_map<MeshKey, MeshId, MeshKeyHash> meshes_;
};

}  // namespace platform::render
