/*
 * Looks up component types and their members, and creates components from them. Entries form
 * chains through base: member lookups climb from the type to its bases, while problem works from
 * the bases down. byName_ owns the entries and byType_ points to the same objects.
 */
#include "platform/engine/TypeRegistry.h"

#include <stdexcept>

namespace platform {

// The member pointer picks the list to search, so one loop serves fields, operations and routines.
// The derived type comes first, so its entry hides a base entry of the same name.
template <class List>
static auto findIn(const TypeInfo* t, List TypeInfo::*list, std::string_view n)
    -> decltype(&(t->*list)[0]) {
  for (; t; t = t->base)
    for (auto& e : t->*list)
      if (e.name == n) return &e;
  return nullptr;
}

const FieldInfo* TypeInfo::findField(std::string_view n) const { return findIn(this, &TypeInfo::fields, n); }
const OperationInfo* TypeInfo::findOperation(std::string_view n) const {
  return findIn(this, &TypeInfo::operations, n);
}
const RoutineInfo* TypeInfo::findRoutine(std::string_view n) const {
  return findIn(this, &TypeInfo::routines, n);
}

bool TypeInfo::is(std::string_view typeName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t->name == typeName) return true;
  return false;
}

std::string TypeInfo::problem(const Component& c) const {
  if (base)
    if (std::string p = base->problem(c); !p.empty()) return p;
  for (const auto& rule : checks)
    if (std::string p = rule(c); !p.empty()) return p;
  return {};
}

TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
  if (byName_.count(info->name)) throw std::logic_error("component type registered twice: " + info->name);
  TypeInfo& ref = *info;
  // Must come before the move below, which empties info. The TypeInfo itself stays where it is, so
  // this pointer and ref remain valid.
  byType_[info->type] = info.get();
  byName_.emplace(info->name, std::move(info));
  return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(const std::type_info& type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

std::unique_ptr<Component> TypeRegistry::create(const TypeInfo& type) const {
  if (!type.create) throw std::logic_error(type.name + " cannot be created from a scene file");
  auto c = type.create();
  // The component points back at its entry, so the registry must outlive it.
  c->type_ = &type;
  c->frameHooks_ = type.frameHooks;
  return c;
}

}  // namespace platform
