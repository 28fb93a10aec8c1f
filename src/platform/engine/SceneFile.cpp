/*
 * Turns scene and template JSON into ObjectDesc trees, with templates expanded in place except in
 * deferred children. parseScene calls parseObject for each root; parseObject copies a template
 * from PrefabLibrary::get and lets mergeInto lay the object's own keys over the copy, which calls
 * parseObject again for the children. Reading a template also comes back to parseObject with the
 * same library, so these functions recurse into one another and share its cache and its list of
 * templates in progress. Object counts are summed on the way up to hold the size limit.
 */
#include "platform/engine/SceneFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/engine/FieldTraits.h"
#include "platform/engine/JsonReader.h"

namespace platform {

using nlohmann::json;

std::shared_ptr<const ObjectDesc> PrefabLibrary::get(const std::string& name) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    // loading_ holds the templates whose reading has begun but not ended. If Soldier places Rifle
    // and Rifle places Soldier, the list is [Soldier, Rifle] when Soldier is asked for again, and
    // the recursion stops here.
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end())
      throw SceneError("template \"" + name + "\" includes itself");
    if (name.empty() || name.find("..") != std::string::npos || name.find('/') == 0)
      throw SceneError("bad template name \"" + name + "\"");
    // With the limit at 16, the 17th template open at once is refused before its file is read.
    if (loading_.size() >= kMaxTemplateNesting)
      throw SceneError("template \"" + name + "\" is nested more than " + std::to_string(kMaxTemplateNesting) +
                       " templates deep");
    loading_.push_back(name);
  }
  // The lock is released before reading: parseObject calls get again for inner templates, and one
  // thread cannot lock a std::mutex twice.
  const std::string file = directory_ + "/" + name + ".json";
  std::shared_ptr<const ObjectDesc> desc;
  try {
    const json doc = readJsonFile(file);
    auto d = std::make_shared<ObjectDesc>(parseObject(doc, file, "", *this));
    // Set after parsing, so a template that is itself made from another carries its own name, not
    // the inner one.
    d->templateName = name;
    desc = d;
  } catch (...) {
    std::lock_guard lock(mutex_);
    // A failed read is not cached. If the name stayed in the list, the next request would be
    // reported as self-inclusion instead of trying again.
    std::erase(loading_, name);
    throw;
  }
  std::lock_guard lock(mutex_);
  std::erase(loading_, name);
  cache_[name] = desc;
  return desc;
}

bool PrefabLibrary::loaded(const std::string& name) {
  std::lock_guard lock(mutex_);
  return cache_.count(name) > 0;
}

namespace {

// Builds messages like "a.json: Player/Gun: layer: ..." and leaves out the object part when the
// path is empty. Being noreturn, it lets vec3At end without a return after its catch.
[[noreturn]] void fail(const std::string& file, const std::string& path, const std::string& what) {
  throw SceneError(file + ": " + (path.empty() ? "" : path + ": ") + what);
}

Vec3 vec3At(const json& j, const char* key, const std::string& file, const std::string& path) {
  try {
    return detail::toVec3(j);
  } catch (const FieldError& e) {
    fail(file, path, std::string(key) + ": " + e.what());
  }
}

ComponentDesc parseComponent(const json& j, const std::string& file, const std::string& path) {
  if (!j.is_object()) fail(file, path, "a component must be an object");
  ComponentDesc c;
  auto type = j.find("type");
  if (type == j.end() || !type->is_string()) fail(file, path, "a component needs a \"type\"");
  c.type = type->get<std::string>();
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "type") continue;
    if (it.key() == "enabled") {
      if (!it->is_boolean()) fail(file, path, c.type + ".enabled: expected true or false");
      c.enabled = it->get<bool>();
      continue;
    }
    c.fields[it.key()] = it.value();
  }
  return c;
}

void mergeInto(ObjectDesc& target, const json& overrides, const std::string& file, const std::string& path,
               PrefabLibrary& prefabs);

}  // namespace

ObjectDesc parseObject(const json& j, const std::string& file, const std::string& parentPath,
                       PrefabLibrary& prefabs) {
  if (!j.is_object()) fail(file, parentPath, "an object must be a JSON object");
  ObjectDesc o;
  // Used in messages only, and needed before the keys are checked: the name, else the template's
  // name, else "?".
  const std::string nameForPath = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                                  : j.contains("template") && j["template"].is_string()
                                      ? j["template"].get<std::string>()
                                      : std::string("?");
  const std::string path = parentPath.empty() ? nameForPath : parentPath + "/" + nameForPath;
  if (auto t = j.find("template"); t != j.end()) {
    if (!t->is_string()) fail(file, path, "template: expected a template name");
    try {
      // A copy, since the cached description is shared between instances and the merge below
      // changes this one.
      o = *prefabs.get(t->get<std::string>());
    } catch (const SceneError& e) {
      fail(file, path, e.what());
    }
  }
  // Only this object is marked with the placing file; children copied from the template keep the
  // template's.
  o.file = file;
  mergeInto(o, j, file, path, prefabs);
  if (auto d = j.find("deferred"); d != j.end()) {
    if (!d->is_boolean()) fail(file, path, "deferred: expected true or false");
    if (d->get<bool>()) {
      if (j.contains("template")) fail(file, path, "deferred: a template instance cannot defer its children");
      if (j.contains("set")) fail(file, path, "deferred: \"set\" cannot reach children that are built later");
      auto children = j.find("children");
      // An empty list is stored when there are no children, so a non-null pointer still marks the
      // object as deferred.
      o.deferredChildren = std::make_shared<const json>(children != j.end() ? *children : json::array());
    }
  }
  if (o.name.empty()) fail(file, path, "an object needs a \"name\"");
  // Recounted because the copied count is the template's own. An object with 10 children of 11
  // objects each gives 1 + 10 * 11 = 111.
  o.objectCount = 1;
  for (const ObjectDesc& c : o.children) o.objectCount += c.objectCount;
  if (o.objectCount > kMaxSceneObjects)
    fail(file, path, "holds " + std::to_string(o.objectCount) + " objects with its templates expanded, more than the " +
                         std::to_string(kMaxSceneObjects) + " a scene may hold");
  return o;
}

namespace {

// Walks down by name from root, taking the first child that matches at each step. Empty parts and
// "." are skipped, so "Body//Head" equals "Body/Head" and "." is root itself. Null when a name is
// not found.
ObjectDesc* descendant(ObjectDesc& root, const std::string& path) {
  ObjectDesc* at = &root;
  std::stringstream in(path);
  for (std::string name; std::getline(in, name, '/');) {
    if (name.empty() || name == ".") continue;
    auto it = std::find_if(at->children.begin(), at->children.end(), [&](auto& c) { return c.name == name; });
    if (it == at->children.end()) return nullptr;
    at = &*it;
  }
  return at;
}

// Plain values replace what the template gave, while components and children are added to its
// lists. nlohmann::json walks object keys in sorted order, not as written, so "children" and
// "components" are done before "set", which can therefore reach those added here as well.
void mergeInto(ObjectDesc& o, const json& j, const std::string& file, const std::string& path,
               PrefabLibrary& prefabs) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    if (key == "template") continue;
    if (key == "name") {
      if (!v.is_string()) fail(file, path, "name: expected a string");
      o.name = v.get<std::string>();
    } else if (key == "tag") {
      if (!v.is_string()) fail(file, path, "tag: expected a string");
      o.tag = v.get<std::string>();
    } else if (key == "layer") {
      if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 31)
        fail(file, path, "layer: expected an integer from 0 to 31");
      o.layer = static_cast<int>(v.get<int64_t>());
    } else if (key == "active") {
      if (!v.is_boolean()) fail(file, path, "active: expected true or false");
      o.active = v.get<bool>();
    } else if (key == "position") {
      o.position = vec3At(v, "position", file, path);
    } else if (key == "rotation") {
      o.rotation = vec3At(v, "rotation", file, path);
    } else if (key == "scale") {
      o.scale = vec3At(v, "scale", file, path);
    } else if (key == "components") {
      if (!v.is_array()) fail(file, path, "components: expected a list");
      for (const json& c : v) o.components.push_back(parseComponent(c, file, path));
    } else if (key == "deferred") {
      continue;  // read by parseObject once the rest is known
    } else if (key == "children") {
      if (!v.is_array()) fail(file, path, "children: expected a list");
      const auto d = j.find("deferred");
      // Only a true value skips the list. A non-boolean goes on and is reported by parseObject
      // afterwards.
      if (d != j.end() && d->is_boolean() && d->get<bool>()) continue;  // kept as written
      // Counted as the children come, so a list of huge templates stops at the first too many.
      std::size_t total = 1;
      for (const ObjectDesc& child : o.children) total += child.objectCount;
      for (const json& c : v) {
        o.children.push_back(parseObject(c, file, path, prefabs));
        // Each child has passed the same limit in parseObject, so the total can reach at most
        // 50,000 + 50,000 before the loop stops.
        total += o.children.back().objectCount;
        if (total > kMaxSceneObjects)
          fail(file, path, "holds more than the " + std::to_string(kMaxSceneObjects) +
                               " objects a scene may hold, with its templates expanded");
      }
    } else if (key == "set") {
      // Overrides of a template's inner fields: { "Child/Path": { "Type": { field: value } } }
      if (!v.is_object()) fail(file, path, "set: expected { \"path\": { \"Type\": { ... } } }");
      for (auto p = v.begin(); p != v.end(); ++p) {
        ObjectDesc* target = descendant(o, p.key());
        if (!target) fail(file, path, "set: no child \"" + p.key() + "\"");
        if (!p->is_object()) fail(file, path, "set: " + p.key() + ": expected { \"Type\": { ... } }");
        for (auto t = p->begin(); t != p->end(); ++t) {
          // With two components of one type, only the first can be reached.
          auto c = std::find_if(target->components.begin(), target->components.end(),
                                [&](auto& cd) { return cd.type == t.key(); });
          if (c == target->components.end())
            fail(file, path, "set: " + p.key() + " has no component " + t.key());
          if (!t->is_object()) fail(file, path, "set: " + p.key() + ": " + t.key() + ": expected an object");
          for (auto f = t->begin(); f != t->end(); ++f) {
            if (f.key() == "enabled" && f->is_boolean())
              c->enabled = f->get<bool>();
            else
              c->fields[f.key()] = f.value();
          }
        }
      }
    } else {
      fail(file, path, "unknown key \"" + key + "\"");
    }
  }
}

}  // namespace

SceneDesc parseScene(const json& doc, const std::string& file, const std::string& sceneName,
                     PrefabLibrary& prefabs) {
  if (!doc.is_object()) throw SceneError(file + ": a scene file must be a JSON object");
  SceneDesc s{sceneName, file, {}};
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() == "objects") {
      if (!it->is_array()) throw SceneError(file + ": objects: expected a list");
      std::size_t total = 0;
      for (const json& o : *it) {
        s.objects.push_back(parseObject(o, file, "", prefabs));
        total += s.objects.back().objectCount;
        if (total > kMaxSceneObjects)
          throw SceneError(file + ": the scene holds more than the " + std::to_string(kMaxSceneObjects) +
                           " objects a scene may hold, with its templates expanded");
      }
    } else if (it.key() != "name" && it.key() != "comment") {
      // "name" and "comment" are accepted and dropped: the scene is named by the caller's
      // sceneName.
      throw SceneError(file + ": unknown key \"" + it.key() + "\"");
    }
  }
  return s;
}

SceneDesc parseSceneFile(const std::string& file, const std::string& sceneName, PrefabLibrary& prefabs) {
  return parseScene(readJsonFile(file), file, sceneName, prefabs);
}

}  // namespace platform
