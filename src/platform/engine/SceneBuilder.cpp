#include "platform/engine/SceneBuilder.h"

#include "platform/engine/Engine.h"

namespace platform {

void SceneBuilder::fail(const std::string& file, const GameObject* at, const std::string& what) const {
  throw SceneError(file + ": " + (at ? at->path() + ": " : "") + what);
}

void SceneBuilder::deferReference(const std::string& path, std::function<bool(GameObject*)> assign) {
  pending_.push_back({path, std::move(assign), scope_, at_, field_, file_});
}

Prefab SceneBuilder::prefab(const std::string& name) {
  try {
    return Prefab{name, engine_.prefabs().get(name)};
  } catch (const SceneError& e) {
    throw FieldError(e.what());
  }
}

GameObject* SceneBuilder::stage(const ObjectDesc& desc, GameObject* parent, GameObject* scope) {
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
  }
  for (const ObjectDesc& child : desc.children) stage(child, o, scope);
  return o;
}

GameObject* SceneBuilder::lookup(const std::string& path, GameObject* scope) const {
  if (scope) {
    // Within a template instance: a path from its root, or the root itself.
    if (path == scope->name() || path == ".") return scope;
    if (Transform* t = scope->transform().find(path)) return &t->gameObject();
  }
  const size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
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

void SceneBuilder::resolveAll() {
  for (Pending& p : pending_) {
    GameObject* target = lookup(p.path, p.scope);
    if (!target) fail(p.file, p.at, p.field + ": dangling reference \"" + p.path + "\"");
    if (!p.assign(target))
      fail(p.file, p.at, p.field + ": \"" + p.path + "\" has no component of the field's type");
  }
  pending_.clear();
}

std::vector<GameObject*> SceneBuilder::buildScene(const SceneDesc& scene,
                                                  const std::function<void()>& beforeWake) {
  roots_.clear();
  try {
    for (const ObjectDesc& o : scene.objects) stage(o, nullptr, nullptr);
    resolveAll();
  } catch (...) {
    for (GameObject* r : roots_) engine_.world().discard(*r);
    roots_.clear();
    pending_.clear();
    throw;
  }
  std::vector<GameObject*> built = roots_;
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
    root = stage(desc, nullptr, nullptr);
    resolveAll();
  } catch (...) {
    if (root) engine_.world().discard(*root);
    roots_.clear();
    pending_.clear();
    throw;
  }
  roots_.clear();
  if (parent) root->transform().setParent(&parent->transform(), false);
  if (position) root->transform().setPosition(*position);
  if (rotation) root->transform().setRotation(*rotation);
  engine_.world().commit(*root);
  return root;
}

}  // namespace platform
