/*
 * Delegates what reaches beyond the object itself to its World: activation and component
 * attachment go there, and tag or layer changes are reported once the new value is stored.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/World.h"

namespace platform {

GameObject::GameObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return world_.engine(); }

void GameObject::setActive(bool active) { world_.setActive(*this, active); }

void GameObject::setTag(std::string tag) {
  if (tag == tag_) return;
  tag_ = std::move(tag);
  world_.noteLabelChange();
}

void GameObject::setLayer(int layer) {
  // Just the low five bits count: layer 33 becomes 1, and setting 33 on an object already in layer
  // 1 reports nothing.
  if ((layer & 31) == layer_) return;
  layer_ = layer & 31;
  world_.noteLabelChange();
}

Component* GameObject::attach(std::unique_ptr<Component> component) {
  return world_.attach(*this, std::move(component));
}

std::string GameObject::path() const {
  std::string p = name_;
  for (const Transform* t = transform_.parent(); t; t = t->parent())
    p = t->gameObject().name() + "/" + p;
  return p;
}

}  // namespace platform
