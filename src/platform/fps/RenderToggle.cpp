/*
 * Finds renderers and lights by their registered type names and reads or writes their fields by
 * name, so callers need no renderer headers. The lookups skip destroyed components and return
 * plain pointers that the objects still own. setField and field both go through the type's field
 * table and report a missing field instead of failing.
 */
#include "platform/fps/RenderToggle.h"

#include <cctype>

namespace platform::fps {

namespace {
bool isRenderer(const Component& c) {
  const std::string& n = c.typeName();
  constexpr std::string_view suffix = "Renderer";
  // "MeshRenderer" passes, "RendererGroup" does not. The size test comes first because the
  // subtraction would wrap round for a shorter name.
  return c.type() && n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

std::vector<Component*> RenderToggle::renderers(const GameObject& object, bool inChildren) {
  std::vector<Component*> out;
  // Disabled renderers are collected too; otherwise setRenderersEnabled could not switch them on
  // again. An object's own come before those of its children.
  for (const auto& c : object.components())
    if (!c->destroyed() && isRenderer(*c)) out.push_back(c.get());
  if (inChildren)
    for (Transform* child : object.transform().children())
      for (Component* c : renderers(child->gameObject(), true)) out.push_back(c);
  return out;
}

Component* RenderToggle::firstRenderer(const GameObject& object) {
  for (const auto& c : object.components())
    if (!c->destroyed() && isRenderer(*c)) return c.get();
  return nullptr;
}

void RenderToggle::setRenderersEnabled(GameObject& object, bool enabled, bool inChildren) {
  // Earlier states are not remembered: enabling also turns on a renderer that was off before the
  // hiding.
  for (Component* c : renderers(object, inChildren)) c->setEnabled(enabled);
}

Component* RenderToggle::light(const GameObject& object) {
  for (const auto& c : object.components())
    if (!c->destroyed() && c->type() && c->type()->is("Light")) return c.get();
  return nullptr;
}

bool RenderToggle::setField(Component& component, std::string_view field, const json& value) {
  const FieldInfo* f = component.type() ? component.type()->findField(field) : nullptr;
  if (!f) return false;
  PlainContext ctx;
  try {
    f->read(component, value, ctx);
  } catch (const FieldError&) {
    return false;
  }
  return true;
}

std::optional<json> RenderToggle::field(const Component& component, std::string_view field) {
  const FieldInfo* f = component.type() ? component.type()->findField(field) : nullptr;
  if (!f) return std::nullopt;
  return f->write(component);
}

std::string RenderToggle::colorField(std::string_view property) {
  std::string name(property);
  // Removes a single underscore, so "_TintColor" becomes "TintColor" and then "tintColor". A lone
  // "_" ends up empty, hence the second test.
  if (!name.empty() && name[0] == '_') name.erase(0, 1);
  // The cast matters because tolower is undefined for negative char values.
  if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return name;
}

}  // namespace platform::fps
