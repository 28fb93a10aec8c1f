#pragma once
#include <cstdint>
#include <functional>

namespace platform::render {

// Handles to meshes and textures a renderer holds. A renderer never reuses a value, so a
// handle to something destroyed stays recognisably dead; 0 is "none".
template <typename Tag>
struct ResourceId {
  std::uint32_t value = 0;

  explicit operator bool() const { return value != 0; }
  bool operator==(const ResourceId&) const = default;
};

using MeshId = ResourceId<struct MeshTag>;
using TextureId = ResourceId<struct TextureTag>;

}  // namespace platform::render

template <typename Tag>
struct std::hash<platform::render::ResourceId<Tag>> {
  std::size_t operator()(platform::render::ResourceId<Tag> id) const noexcept {
    return std::hash<std::uint32_t>{}(id.value);
  }
};
