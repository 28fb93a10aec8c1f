/*
 * Turns descriptions into staged objects in two passes. stage() walks the tree depth first,
 * creating objects and reading their fields, while references met on the way queue up in pending_;
 * resolveAll() then fills them, so a field can name an object that comes later in the file.
 * roots_, pending_ and deferredHere_ are shared by the three build methods and must be empty again
 * when one ends, or the next build would search and resolve leftovers. buildScene() and
 * buildObject() commit what they built; buildDeferred() leaves that to its caller.
 */
#include "platform/engine/SceneBuilder.h"

#include "platform/engine/Engine.h"

namespace platform {

void SceneBuilder::fail(const std::string& file, const GameObject* at, const std::string& what) const {
  throw SceneError(file + ": " + (at ? at->path() + ": " : "") + what);
}

// Takes its context from the members that stage() sets just before each field's read(), so it is
// only meaningful during such a read.
void SceneBuilder::deferReference(const std::string& path, std::function<bool(GameObject*)> assign) {
  pending_.push_back({path, std::move(assign), scope_, at_, component_, field_, file_});
}

Prefab SceneBuilder::prefab(const std::string& name) {
  try {
    return Prefab{name, engine_.prefabs().get(name)};
  } catch (const SceneError& e) {
    // Rethrown as a FieldError so that stage() catches it and adds the object path and field name.
    throw FieldError(e.what());
  }
}

GameObject* SceneBuilder::stage(const ObjectDesc& desc, GameObject* parent, GameObject* scope, bool live) {
  World& world = engine_.world();
  GameObject* o = world.createStaged(desc.name, parent);
  if (!parent) roots_.push_back(o);
  if (!desc.templateName.empty()) scope = o;  // references inside a template resolve within it
  o->setTag(desc.tag);
  o->setLayer(desc.layer);
  o->setActive(desc.active);
  o->transform().setLocalPosition(desc.position);
  o->transform().setLocalEulerAngles(desc.rotation);
  o->transform().setLocalScale(desc.scale);
  for (const ComponentDesc& cd : desc.components) {
    const TypeInfo* type = engine_.types().find(cd.type);
    if (!type) fail(desc.file, o, "unknown component type \"" + cd.type + "\"");
    if (!type->create) fail(desc.file, o, cd.type + " cannot be created from a file");
    Component* c = world.attach(*o, engine_.types().create(*type));
    if (!cd.enabled) c->setEnabled(false);
    for (auto it = cd.fields.begin(); it != cd.fields.end(); ++it) {
      const FieldInfo* f = type->findField(it.key());
      if (!f) fail(desc.file, o, cd.type + "." + it.key() + ": unknown field");
      scope_ = scope;
      at_ = o;
      component_ = c;
      field_ = cd.type + "." + it.key();
      file_ = desc.file;
      try {
        f->read(*c, it.value(), *this);
      } catch (const FieldError& e) {
        fail(desc.file, o, field_ + ": " + e.what());
      } catch (const nlohmann::json::exception& e) {
        fail(desc.file, o, field_ + ": " + e.what());
      }
    }
    // Runs once all fields are read but before resolveAll(), so a reference queued by
    // deferReference() is still unfilled at this point.
    if (const std::string problem = type->problem(*c); !problem.empty()) fail(desc.file, o, cd.type + ": " + problem);
  }
  // An active object under an inactive parent is not live: false && true gives false, so its own
  // deferred children wait too.
  live = live && desc.active;
  for (const ObjectDesc& child : desc.children) stage(child, o, scope, live);
  if (desc.deferredChildren) {
    // Switched on from the start, or everything asked for: nothing to wait for.
    if (live || engine_.config().buildDeferred) {
      stageChildren(*desc.deferredChildren, desc.file, *o, scope, live);
    } else {
      auto content = std::make_unique<DeferredContent>();
      content->children = desc.deferredChildren;
      content->file = desc.file;
      content->scope = scope;
      world.defer(*o, std::move(content));
      // Remembered because the list of roots is still growing here; rootScene() hands over the
      // full list later.
      deferredHere_.push_back(o);
    }
  }
  return o;
}

void SceneBuilder::stageChildren(const nlohmann::json& children, const std::string& file, GameObject& parent,
                                 GameObject* scope, bool live) {
  for (const nlohmann::json& c : children) stage(parseObject(c, file, parent.path(), engine_.prefabs()), &parent, scope, live);
}

// Searches from the nearest place outwards, and the first hit wins. A path not found inside the
// template instance falls through to the scene's roots, so a template can also name objects
// outside itself.
GameObject* SceneBuilder::lookup(const std::string& path, GameObject* scope) const {
  if (scope) {
    // Within a template instance: a path from its root, or the root itself.
    if (path == scope->name() || path == ".") return scope;
    if (Transform* t = scope->transform().find(path)) return &t->gameObject();
  }
  const size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  // For "A/B/C", a root named "A" is asked for "B/C". A root with the right name but no such child
  // gives null, and the search goes on to the next root of that name.
  auto fromRoot = [&](GameObject* root) -> GameObject* {
    if (root->name() != first) return nullptr;
    if (slash == std::string::npos) return root;
    Transform* t = root->transform().find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
  };
  for (GameObject* r : roots_)
    if (GameObject* o = fromRoot(r)) return o;
  // Survivors of earlier loads can be named too.
  for (GameObject* r : engine_.world().rootObjects())
    if (engine_.world().isPersistent(*r))
      if (GameObject* o = fromRoot(r)) return o;
  // An object that a wrapper holds, by its own name when no other object has it.
  std::vector<Transform*> staged;
  for (GameObject* r : roots_) staged.push_back(&r->transform());
  Transform* t = findBelowUniqueName(staged, path, false);
  return t ? &t->gameObject() : nullptr;
}

// Called after lookup() has failed, to tell a path into unbuilt children from a wrong one. With
// "Base/Room/Door" and Room deferred, the walk goes from Base to Room and stops there, returning
// Room. Whether Door exists is not checked, so a misspelt name below the holder is reported only
// when the children are built.
GameObject* SceneBuilder::deferredHolder(const std::string& path, GameObject* scope) const {
  const World& world = engine_.world();
  auto walk = [&](GameObject* at, std::string_view rest) -> GameObject* {
    while (at) {
      if (world.isDeferred(*at)) return at;
      if (rest.empty()) return nullptr;
      const size_t slash = rest.find('/');
      const std::string_view name = rest.substr(0, slash);
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
      if (name.empty() || name == ".") continue;
      Transform* next = at->transform().find(name);
      at = next ? &next->gameObject() : nullptr;
    }
    return nullptr;
  };
  if (scope)
    if (GameObject* h = walk(scope, path)) return h;
  const size_t slash = path.find('/');
  const std::string_view first = std::string_view(path).substr(0, slash);
  const std::string_view rest = slash == std::string::npos ? std::string_view{} : std::string_view(path).substr(slash + 1);
  for (GameObject* r : roots_)
    if (r->name() == first)
      if (GameObject* h = walk(r, rest)) return h;
  return nullptr;
}

bool SceneBuilder::resolve(PendingReference& p) {
  GameObject* target = lookup(p.path, p.scope.get());
  if (!target) {
    if (GameObject* holder = deferredHolder(p.path, p.scope.get())) {
      // Moves the reference out of `p`, so the caller must drop its entry after a false result. It
      // is resolved again when the holder's children are built.
      engine_.world().deferredOf(*holder)->waiting.push_back(std::move(p));
      return false;
    }
    fail(p.file, p.at.get(), p.field + ": dangling reference \"" + p.path + "\"");
  }
  if (!p.assign(target))
    fail(p.file, p.at.get(), p.field + ": \"" + p.path + "\" has no component of the field's type");
  return true;
}

void SceneBuilder::resolveAll() {
  for (PendingReference& p : pending_) resolve(p);
  pending_.clear();
}

void SceneBuilder::rootScene(const std::vector<GameObject*>& roots) {
  for (GameObject* d : deferredHere_)
    if (DeferredContent* content = engine_.world().deferredOf(*d))
      content->sceneRoots.assign(roots.begin(), roots.end());
  deferredHere_.clear();
}

std::vector<GameObject*> SceneBuilder::buildScene(const SceneDesc& scene,
                                                  const std::function<void()>& beforeWake) {
  roots_.clear();
  try {
    for (const ObjectDesc& o : scene.objects) stage(o, nullptr, nullptr, true);
    resolveAll();
  } catch (...) {
    for (GameObject* r : roots_) engine_.world().discard(*r);
    roots_.clear();
    pending_.clear();
    deferredHere_.clear();
    throw;
  }
  std::vector<GameObject*> built = roots_;
  rootScene(built);
  // Emptied before beforeWake and commit run, so a build started from either would not find this
  // scene's roots in the list.
  roots_.clear();
  if (beforeWake) beforeWake();
  engine_.world().commit(built);
  return built;
}

GameObject* SceneBuilder::buildObject(const ObjectDesc& desc, GameObject* parent, const Vec3* position,
                                      const Quat* rotation) {
  roots_.clear();
  GameObject* root = nullptr;
  try {
    // Staged without a parent, so that the new root lands in roots_ and paths start from it.
    // `parent` is attached only after every reference has resolved, which keeps a failed build out
    // of the existing tree.
    root = stage(desc, nullptr, nullptr, true);
    resolveAll();
  } catch (...) {
    if (root) engine_.world().discard(*root);
    roots_.clear();
    pending_.clear();
    deferredHere_.clear();
    throw;
  }
  rootScene({root});
  roots_.clear();
  if (parent) root->transform().setParent(&parent->transform(), false);
  // A null position or rotation keeps the local value from the description.
  if (position) root->transform().setPosition(*position);
  if (rotation) root->transform().setRotation(*rotation);
  engine_.world().commit(*root);
  return root;
}

void SceneBuilder::buildDeferred(GameObject& object, DeferredContent& content) {
  // Paths start where they did for the rest of the scene.
  roots_.clear();
  // Roots destroyed since the scene was built read as empty and are skipped.
  for (const Ref<GameObject>& r : content.sceneRoots)
    if (GameObject* o = r.get()) roots_.push_back(o);
  // Marks where the new children begin, so that a failure removes only those. With 2 children
  // already present and 3 staged, indexes 2 to 4 are discarded.
  const size_t first = object.transform().children().size();
  try {
    // Passing false for `live` keeps deferred objects nested in here waiting in their turn, unless
    // the config asks for everything.
    stageChildren(*content.children, content.file, object, content.scope.get(), false);
    rootScene(std::vector<GameObject*>(roots_));
    resolveAll();
    for (PendingReference& p : content.waiting)
      if (p.component) resolve(p);  // its component may have gone since
  } catch (...) {
    // A copy, so the indexes hold even if discarding changes the object's own child list.
    std::vector<Transform*> kids = object.transform().children();
    for (size_t i = first; i < kids.size(); ++i) engine_.world().discard(kids[i]->gameObject());
    roots_.clear();
    pending_.clear();
    deferredHere_.clear();
    throw;
  }
  content.waiting.clear();
  roots_.clear();
}

}  // namespace platform
