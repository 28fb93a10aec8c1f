#pragma once
// Showing and hiding what an object draws without knowing the renderer's types: every
// component whose registry type name ends in "Renderer" counts as a renderer (its material
// colours are the fields "color" and "tintColor"), and a light is a component of type
// "Light" with an "intensity" field.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"

namespace platform::fps {

class RenderToggle {
 public:
  static std::vector<Component*> renderers(const GameObject& object, bool inChildren);
  static Component* firstRenderer(const GameObject& object);
  static void setRenderersEnabled(GameObject& object, bool enabled, bool inChildren = true);
  static Component* light(const GameObject& object);
  // Writes a field by name when the component's type has it; false otherwise.
  static bool setField(Component& component, std::string_view field, const json& value);
  static std::optional<json> field(const Component& component, std::string_view field);
  // The renderer field of a material colour property: "_Color" is "color", "_TintColor" is
  // "tintColor".
  static std::string colorField(std::string_view property);
};

}  // namespace platform::fps
