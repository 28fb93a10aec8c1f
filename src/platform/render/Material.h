#pragma once
#include "platform/render/Glm.h"

#include <optional>
#include <string_view>

namespace platform::render {

// How a mesh is coloured. Two named colour properties, "_Color" (the base colour) and
// "_TintColor" (a multiplier, white by default), so effects can tint a surface without
// losing its colour. The drawn colour is their product; its alpha below 1 makes the item
// transparent (drawn after opaque ones, farthest first, without writing depth).
struct Material {
  static constexpr std::string_view colorProperty = "_Color";
  static constexpr std::string_view tintColorProperty = "_TintColor";

  glm::vec4 color{1};
  glm::vec4 tintColor{1};
  // Drawn at full colour whatever the light: muzzle flashes, lamps, sky.
  bool unlit = false;

  glm::vec4 finalColor() const { return color * tintColor; }
  bool transparent() const { return finalColor().w < 1; }

  bool hasProperty(std::string_view name) const { return name == colorProperty || name == tintColorProperty; }
  // False, changing nothing, for a name the material does not have.
  bool setColor(std::string_view name, const glm::vec4& value);
  std::optional<glm::vec4> getColor(std::string_view name) const;
};

}  // namespace platform::render
