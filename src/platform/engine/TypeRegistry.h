#pragma once
// One registry entry per component type: its name in scene files and find-by-type, its
// fields, its operations (messages, button bindings, timed calls, the driver) and its
// routines. A type describes itself next to its class:
//
//   static void describe(platform::TypeBuilder<Door>& t) {
//     t.field("speed", &Door::speed).op("Open", &Door::Open).routine("Swing", &Door::Swing);
//   }
//
// and the game adds it once: registry.add<Door>("Door").
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FieldTraits.h"

namespace platform {

struct FieldInfo {
  std::string name;
  std::string kind;
  // Reads a value into the field; throws FieldError for a value of the wrong type or out of
  // range, and then leaves a ranged field as it was.
  std::function<void(Component&, const json&, LoadContext&)> read;
  std::function<json(const Component&)> write;
  std::optional<Range> range;  // the values a number field may hold, when it says
};

struct OperationInfo {
  std::string name;
  std::string parameter;  // "" when it takes none, else a FieldTraits kind
  // Operations without a parameter ignore the JSON, and a method's return value is dropped.
  std::function<void(Component&, const json&)> call;
};

struct RoutineInfo {
  std::string name;
  std::string parameter;
  std::function<Routine(Component&, const json&)> start;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  const TypeInfo* base = nullptr;
  std::uint8_t frameHooks = kAllFrameHooks;  // of this very type (see FrameHooks)
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<RoutineInfo> routines;
  // Rules that tie fields together (a far clip beyond the near one): each returns what is
  // wrong, or "" when the component's values make sense together.
  std::vector<std::function<std::string(const Component&)>> checks;

  const FieldInfo* findField(std::string_view n) const;
  const OperationInfo* findOperation(std::string_view n) const;
  const RoutineInfo* findRoutine(std::string_view n) const;
  bool is(std::string_view typeName) const;  // this type or one of its bases
  // The first broken rule of `checks` (bases first), or "".
  std::string problem(const Component& c) const;
};

namespace detail {
// Value-initialised first, so whatever the traits leave untouched has a defined default.
template <class P>
P argument(const json& j) {
  P value{};
  PlainContext ctx;
  FieldTraits<std::decay_t<P>>::read(j, value, ctx);
  return value;
}
// Decaying makes a const std::string& parameter report the same kind as a std::string.
template <class P>
std::string parameterKind() {
  return FieldTraits<std::decay_t<P>>::kind;
}
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class V, class C>
  TypeBuilder& field(std::string name, V C::*member, std::optional<Range> range = std::nullopt) {
    info_.fields.push_back(
        {std::move(name), FieldTraits<V>::kind,
         [member, range](Component& c, const json& j, LoadContext& ctx) {
           detail::readField(j, static_cast<T&>(c).*member, ctx, range);
         },
         [member](const Component& c) { return FieldTraits<V>::write(static_cast<const T&>(c).*member); },
         range});
    return *this;
  }

  // A rule over several fields, checked once a scene file or the driver has set them.
  TypeBuilder& check(std::function<std::string(const T&)> rule) {
    info_.checks.push_back([rule = std::move(rule)](const Component& c) { return rule(static_cast<const T&>(c)); });
    return *this;
  }

  // A field served by accessors instead of a member (for values kept elsewhere).
  template <class V>
  TypeBuilder& property(std::string name, std::function<V(const T&)> get, std::function<void(T&, V)> set,
                        std::optional<Range> range = std::nullopt) {
    info_.fields.push_back({std::move(name), FieldTraits<V>::kind,
                            [set, range](Component& c, const json& j, LoadContext& ctx) {
                              V v{};
                              detail::readField(j, v, ctx, range);
                              set(static_cast<T&>(c), v);
                            },
                            [get](const Component& c) { return FieldTraits<V>::write(get(static_cast<const T&>(c))); },
                            range});
    return *this;
  }

  template <class R, class C>
  TypeBuilder& op(std::string name, R (C::*method)()) {
    info_.operations.push_back({std::move(name), "", [method](Component& c, const json&) {
                                  (static_cast<T&>(c).*method)();
                                }});
    return *this;
  }
  // The argument is a temporary made for each call, so a method taking it by const reference must
  // copy what it wants to keep.
  template <class R, class C, class P>
  TypeBuilder& op(std::string name, R (C::*method)(P)) {
    info_.operations.push_back({std::move(name), detail::parameterKind<P>(),
                                [method](Component& c, const json& arg) {
                                  (static_cast<T&>(c).*method)(detail::argument<std::decay_t<P>>(arg));
                                }});
    return *this;
  }

  template <class C>
  TypeBuilder& routine(std::string name, Routine (C::*method)()) {
    info_.routines.push_back({std::move(name), "", [method](Component& c, const json&) {
                                return (static_cast<T&>(c).*method)();
                              }});
    return *this;
  }
  // Let the routine take its parameter by value: a coroutine stores a reference parameter as a
  // reference, and the temporary passed here is gone once this call returns.
  template <class C, class P>
  TypeBuilder& routine(std::string name, Routine (C::*method)(P)) {
    info_.routines.push_back({std::move(name), detail::parameterKind<P>(),
                              [method](Component& c, const json& arg) {
                                return (static_cast<T&>(c).*method)(detail::argument<std::decay_t<P>>(arg));
                              }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

class TypeRegistry {
 public:
  // Registers T under `name`; a base type registered earlier lends its fields and operations.
  template <class T, class Base = void>
  TypeInfo& add(std::string name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = typeid(T);
    info->frameHooks = frameHooksOf<T>();
    // The base must have been added before this type, or find returns null and nothing is
    // inherited.
    if constexpr (!std::is_void_v<Base>) info->base = find(typeid(Base));
    // A type that needs constructor arguments can still be registered and attached; only creation
    // by type entry is ruled out.
    if constexpr (std::is_default_constructible_v<T>) info->create = [] { return std::make_unique<T>(); };
    TypeBuilder<T> builder(*info);
    // describe is optional: a type without one still gets its name, type and frame hooks.
    if constexpr (requires { T::describe(builder); }) T::describe(builder);
    // Inserted last, so an exception from describe leaves the registry unchanged.
    return insert(std::move(info));
  }

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(const std::type_info& type) const;
  std::vector<const TypeInfo*> all() const;
  std::unique_ptr<Component> create(const TypeInfo& type) const;

 private:
  TypeInfo& insert(std::unique_ptr<TypeInfo> info);
  // std::less<> lets find search with a string_view without building a std::string.
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  // Points into the entries owned by byName_.
  std::map<std::type_index, TypeInfo*> byType_;
};

}  // namespace platform
