#pragma once
// Base of every component and behaviour. The engine calls the lifecycle hooks in this order:
// awake (first activation), onEnable, start (once, before the first update), then every frame
// fixedUpdate (per fixed step), update and lateUpdate; onDisable when it stops running and
// onDestroy when it goes. A component runs while its object is active in the hierarchy and
// it is enabled.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

namespace platform {

class Collider;
struct Collision;
class Engine;
class GameObject;
class Transform;
struct TypeInfo;

// The per-frame hooks a component type has its own code for. The world calls a component's
// fixedUpdate, update and lateUpdate only when its type overrides them: most components (a
// soldier's model parts, UI rectangles, colliders) have nothing to do every frame.
enum FrameHooks : std::uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kAllFrameHooks = 7 };

class Component;
namespace detail {
// True only when T provably inherits the hook untouched; an override out of reach (private)
// counts as an override.
template <class T>
concept InheritsFixedUpdate = requires { requires std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>; };
template <class T>
concept InheritsUpdate = requires { requires std::is_same_v<decltype(&T::update), void (Component::*)()>; };
template <class T>
concept InheritsLateUpdate = requires { requires std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>; };
}  // namespace detail

template <class T>
constexpr std::uint8_t frameHooksOf() {
  return std::uint8_t((detail::InheritsFixedUpdate<T> ? 0 : kFixedUpdateHook) | (detail::InheritsUpdate<T> ? 0 : kUpdateHook) |
                      (detail::InheritsLateUpdate<T> ? 0 : kLateUpdateHook));
}

class Component : public Entity {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;
  const TypeInfo* type() const { return type_; }
  const std::string& typeName() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return running_; }
  bool destroyed() const { return destroyed_; }
  bool started() const { return started_; }

  // Lifecycle hooks.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void fixedUpdate() {}
  virtual void onTriggerEnter(Collider& other) {}
  virtual void onTriggerExit(Collider& other) {}
  virtual void onCollisionEnter(const Collision& collision) {}
  virtual void onDestroy() {}

  // Calls by name after a delay (scaled time), routines and messages; see Scheduler.
  void invoke(const std::string& operation, float delay);
  void invokeRepeating(const std::string& operation, float delay, float rate);
  void cancelInvoke();
  void cancelInvoke(const std::string& operation);
  bool isInvoking() const;
  bool isInvoking(const std::string& operation) const;
  void startRoutine(Routine routine, std::string name = {});
  bool startRoutine(const std::string& name);
  bool startRoutine(const std::string& name, const nlohmann::json& arg);
  void stopRoutine(const std::string& name);
  void stopAllRoutines();

 protected:
  Component() = default;

 private:
  friend class World;
  friend class GameObject;
  friend class TypeRegistry;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  std::uint8_t frameHooks_ = kAllFrameHooks;  // narrowed when the concrete type is known
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool running_ = false;  // onEnable delivered and not yet matched by onDisable
  bool queuedForStart_ = false;
  bool destroyed_ = false;
};

// `c` as a T, or null. A final T is told by its exact type: a dynamic_cast that fails walks
// the whole class hierarchy of `c`, and lookups by type meet many components that are not T.
template <class T>
T* componentAs(Component* c) {
  if constexpr (std::is_final_v<T>)
    return c && typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}

}  // namespace platform
