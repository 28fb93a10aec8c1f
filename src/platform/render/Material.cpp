/*
 * Maps the two property names to their colour fields for writing and reading; each property is
 * stored and returned separately, not as the product finalColor() gives.
 */
#include "platform/render/Material.h"

namespace platform::render {

bool Material::setColor(std::string_view name, const glm::vec4& value) {
  if (name == colorProperty) {
    color = value;
  } else if (name == tintColorProperty) {
    tintColor = value;
  } else {
    return false;
  }
  return true;
}

std::optional<glm::vec4> Material::getColor(std::string_view name) const {
  if (name == colorProperty) return color;
  if (name == tintColorProperty) return tintColor;
  return std::nullopt;
}

}  // namespace platform::render
