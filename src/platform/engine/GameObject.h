/*
 * Holds one node of a scene: its identity, its active and lifetime flags, and the components it
 * owns. Components enter through addComponent, which builds the concrete type and passes it to
 * attach; the templates at the end look them up by type on this object, below it or above it.
 * Searches skip destroyed components, and downward searches also use the object's own flags to cut
 * off whole branches.
 */
#pragma once
// A scene object: name, tag, layer, its own active flag, a transform and components.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Transform.h"

namespace platform {

// Declarations are enough for the class body; the template bodies need the full Component, which
// is included after the class.
class Component;
class Engine;
class World;

class GameObject final : public Entity {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  bool destroyed() const { return destroyed_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return world_; }
  Engine& engine() const;

  // Components, in the order they were added.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The returned pointer does not own the component; the object does.
  template <class T, class... Args>
  T* addComponent(Args&&... args);
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;

  // The path of names from the scene root, "Root/Child/Grandchild".
  std::string path() const;

 private:
  friend class World;
  Component* attach(std::unique_ptr<Component> component);

  // A reference, so the world must outlive the object.
  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  // Starts false although activeSelf_ starts true, so a new object is passed over by downward
  // searches that exclude inactive objects until this is set.
  bool activeInHierarchy_ = false;
  bool staged_ = true;  // built but not yet part of the scene (scene and template loading)
  bool destroyed_ = false;
  bool persistent_ = false;
  Transform transform_;
  // Declared after transform_ and therefore destroyed before it, so components still held at that
  // point go while the transform exists.
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform

#include "platform/engine/Component.h"

namespace platform {

template <class T, class... Args>
T* GameObject::addComponent(Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  // Set here because the concrete type T is known only in this template, and before attach, which
  // receives a plain Component pointer.
  component->frameHooks_ = frameHooksOf<T>();
  // The cast relies on attach returning the component it was given.
  return static_cast<T*>(attach(std::move(component)));
}

template <class T>
T* GameObject::getComponent() const {
  // The earliest added match wins. Only the component's destroyed state is checked, not that of
  // this object or its active flags.
  for (const auto& c : components_)
    if (auto* t = componentAs<T>(c.get()); t && !c->destroyed()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = componentAs<T>(c.get()); t && !c->destroyed()) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  // Returning here skips the children too. A destroyed object ends the search of its branch even
  // when includeInactive is true.
  if (destroyed_ || (!includeInactive && !activeInHierarchy_)) return nullptr;
  if (T* t = getComponent<T>()) return t;
  // Depth first: a match deep under the first child is found before one directly on the second
  // child.
  for (Transform* c : transform_.children())
    if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (destroyed_ || (!includeInactive && !activeInHierarchy_)) return out;
  // Parents come before their children: a root with children A and B, where A has child C, yields
  // root, A, C, B.
  for (T* t : getComponents<T>()) out.push_back(t);
  for (Transform* c : transform_.children())
    for (T* t : c->gameObject().getComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
  // Starts at this object, so its own component is preferred to an ancestor's. Inactive objects
  // are searched as well.
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject().getComponent<T>()) return c;
  return nullptr;
}

}  // namespace platform
